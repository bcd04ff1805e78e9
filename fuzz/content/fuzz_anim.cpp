// The animation controller, override-set and clip readers on arbitrary text:
// each either loads or fails with an error naming the file, a controller that
// loads runs a few frames with its parameters set, and a clip set that loads
// is sampled across and beyond each clip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/anim/AnimationLoader.h"
#include "engine/anim/AnimatorStateMachine.h"
#include "fuzz/support/QuietLog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::QuietLog();

  const std::string text(reinterpret_cast<const char*>(data), size);
  using engine::anim::AnimationLoader;
  engine::content::ContentError error;
  if (!AnimationLoader::ParseOverrideSet(text, "fuzz.json", &error) && error.message.empty()) std::abort();
  if (auto clips = AnimationLoader::ParseClipSet(text, "fuzz.json", &error)) {
    for (const auto& clip : clips->clips)
      for (const auto& track : clip.tracks)
        for (float t = -0.5f; t <= 1.5f; t += 0.25f) (void)clip.Sample(track, t * clip.length);
  } else if (error.file != "fuzz.json" || error.message.empty()) {
    std::abort();
  }
  auto controller = AnimationLoader::ParseController(text, "fuzz.json", &error);
  if (!controller) {
    if (error.file != "fuzz.json" || error.message.empty()) std::abort();
    return 0;
  }
  // Run it: every parameter set from the input's bytes, a second of frames.
  engine::anim::AnimatorStateMachine machine;
  machine.SetController(&*controller);
  for (std::size_t frame = 0; frame < 50; ++frame) {
    const auto byte = size ? data[frame % size] : std::uint8_t{0};
    for (const auto& p : controller->parameters) {
      machine.SetBool(p.name, byte & 1);
      machine.SetInteger(p.name, byte % 7 - 3);
      machine.SetFloat(p.name, static_cast<float>(byte) / 32.0f);
      if (byte & 2) machine.SetTrigger(p.name);
    }
    machine.Update(0.02f);
  }
  return 0;
}
