// The layer table loader on arbitrary text: it either installs a table whose
// names and collision matrix are consistent or refuses with a message and
// keeps the table it had.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Layers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using engine::Layers;
  Layers::ResetToDefaults();
  const std::string before = Layers::Name(0);
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (!Layers::LoadJson(text, &error)) {
    if (error.empty() || Layers::Name(0) != before) std::abort();
    return 0;
  }
  for (int a = 0; a < Layers::kCount; ++a) {
    for (int b = 0; b < Layers::kCount; ++b)
      if (Layers::Collide(a, b) != Layers::Collide(b, a)) std::abort();
    const std::string& name = Layers::Name(a);
    if (!name.empty() && Layers::Index(name) < 0) std::abort();
  }
  return 0;
}
