#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/core/World.h"

using namespace engine;
using namespace engine::audio;

namespace {

ClipPtr Constant(int samples, float value = 0.5f) {
  auto c = std::make_shared<AudioClip>();
  c->samples.assign(static_cast<size_t>(samples), value);
  return c;
}

std::vector<float> Mix(AudioMixer& m, int frames) {
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  m.Mix(out.data(), frames);
  return out;
}

}  // namespace

TEST(AudioMixer, OnceLoopedAndPitched) {
  AudioMixer m;
  const auto once = m.Play(Constant(100), {});
  VoiceParams looped;
  looped.loop = true;
  const auto loop = m.Play(Constant(100), looped);
  VoiceParams fast;
  fast.pitch = 2;
  const auto pitched = m.Play(Constant(100), fast);
  Mix(m, 60);
  EXPECT_TRUE(m.IsPlaying(once));
  EXPECT_FALSE(m.IsPlaying(pitched));  // twice the speed: over after 50 frames
  Mix(m, 60);
  EXPECT_FALSE(m.IsPlaying(once));
  EXPECT_TRUE(m.IsPlaying(loop));
  m.Stop(loop);
  EXPECT_EQ(m.voiceCount(), 0);
  EXPECT_EQ(m.Play(nullptr, {}), 0u);
}

TEST(AudioMixer, VolumeAndPanning) {
  AudioMixer m;
  m.SetMasterVolume(0.5f);
  VoiceParams p;
  p.volume = 0.5f;
  p.loop = true;
  m.Play(Constant(10, 1.f), p);
  auto out = Mix(m, 4);
  EXPECT_NEAR(out[0], 0.25f, 1e-4f);  // centred: equal power in both ears
  EXPECT_NEAR(out[1], 0.25f, 1e-4f);
  m.StopAll();

  // A positioned source to the listener's right is louder in the right ear,
  // and silent beyond its maximum distance.
  m.SetMasterVolume(1);
  VoiceParams right;
  right.spatialBlend = 1;
  right.position = {3, 0, 0};
  right.loop = true;
  m.Play(Constant(10, 1.f), right);
  out = Mix(m, 4);
  EXPECT_GT(out[1], 2 * out[0]);
  m.StopAll();
  right.position = {600, 0, 0};
  m.Play(Constant(10, 1.f), right);
  out = Mix(m, 4);
  EXPECT_EQ(out[1], 0.f);
}

TEST(AudioMixer, LeastImportantVoiceIsStolen) {
  AudioMixer m(2);
  VoiceParams low, high;
  low.priority = 200;
  high.priority = 10;
  const auto a = m.Play(Constant(1000), low);
  const auto b = m.Play(Constant(1000), high);
  const auto c = m.Play(Constant(1000), high);  // replaces the low-priority voice
  EXPECT_FALSE(m.IsPlaying(a));
  EXPECT_TRUE(m.IsPlaying(b));
  EXPECT_TRUE(m.IsPlaying(c));
  EXPECT_EQ(m.Play(Constant(1000), low), 0u);  // less important than everything playing
}

TEST(AudioSource, PlaysThroughTheWorldsMixer) {
  World world;
  GameObject& o = world.CreateObject("gun");
  auto& src = o.AddComponent<AudioSource>();
  src.clip = Constant(1000);
  src.Play();  // no mixer in this world: nothing happens
  EXPECT_FALSE(src.isPlaying());

  auto& mixer = world.Emplace<AudioMixer>();
  world.CreateObject("camera").AddComponent<AudioListener>();
  src.loop = true;
  src.Play();
  src.PlayOneShot(Constant(10), 0.5f);
  EXPECT_TRUE(src.isPlaying());
  EXPECT_EQ(mixer.voiceCount(), 2);
  world.Step(0.016f);
  o.SetActive(false);  // a disabled source falls silent
  EXPECT_FALSE(src.isPlaying());
}

TEST(SdlAudioDevice, DummyDriverTakesMixedAudio) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  SdlAudioDevice device(2048);
  ASSERT_TRUE(device.open());
  AudioMixer mixer;
  mixer.Play(Constant(5000), {});
  EXPECT_EQ(device.Pump(mixer), 2048);
  EXPECT_EQ(device.Pump(mixer), 0);  // the queue is full

  // Installed in a world, the frame keeps the device fed.
  World world;
  auto& worldMixer = world.Emplace<AudioMixer>();
  world.Emplace<AudioOutput>(worldMixer, device);
  device.Clear();
  EXPECT_EQ(device.queuedFrames(), 0);
  world.Step(0.016f);
  EXPECT_GE(device.queuedFrames(), 2000);  // the dummy driver may already have taken a little
}
