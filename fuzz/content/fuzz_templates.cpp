// The template parser and checker on arbitrary text, beside the shipped
// templates and with every component type of the game: a template either
// loads or fails with an error naming the file, and a template that loads
// instantiates in a bare world.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/content/TemplateLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/soldier/GameComponents.h"

namespace {

struct Base {
  engine::LogCapture quiet;
  engine::content::ComponentRegistry registry;
  engine::content::TemplateLibrary shipped{registry};
  Base() {
    quiet.Silence();
    game::RegisterGameComponents(registry);
    engine::content::ContentError error;
    if (!shipped.LoadFolder("content/templates", &error)) std::abort();  // run from the repository root
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Base* base = new Base;
  base->quiet.Clear();

  const std::string text(reinterpret_cast<const char*>(data), size);
  engine::content::TemplateLibrary library = base->shipped;
  engine::content::ContentError error;
  const auto before = library.Names().size();
  if (!library.Add(text, "fuzz.json", &error) || !library.Check(&error)) {
    if (error.message.empty()) std::abort();
    return 0;
  }
  if (library.Names().size() != before + 1) return 0;  // replaced a shipped template
  for (const std::string& name : library.Names()) {
    if (base->shipped.Find(name)) continue;
    engine::World world;
    if (!library.Instantiate(name, world)) std::abort();
    world.Step(0.02f);
  }
  return 0;
}
