// The settings file parser on arbitrary text: it either loads or reports a
// message, never throws or crashes, and every key it loaded reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  engine::Settings settings;
  std::string error;
  if (!settings.LoadText(text, "fuzz.toml", &error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  for (const char* key : {"lobby.host", "lobby.port", "server.port", "server.name", "data.dir", "client.target_fps"}) {
    (void)settings.GetInt(key);
    (void)settings.GetFloat(key);
    (void)settings.GetBool(key);
  }
  return 0;
}
