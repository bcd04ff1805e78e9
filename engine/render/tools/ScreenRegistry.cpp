/*
 * Maps screen names to the functions that draw them; registering a name again replaces its
 * function, and Names comes out sorted.
 */
#include "engine/render/tools/ScreenRegistry.h"

#include <map>

namespace engine::render {

namespace {
// A static inside the function is built at first use, so Register may run during static
// initialization.
std::map<std::string, ScreenRenderer, std::less<>>& Screens() {
  static std::map<std::string, ScreenRenderer, std::less<>> screens;
  return screens;
}
}  // namespace

void ScreenRegistry::Register(std::string name, ScreenRenderer renderer) {
  Screens()[std::move(name)] = std::move(renderer);
}

const ScreenRenderer* ScreenRegistry::Find(std::string_view name) {
  auto it = Screens().find(name);
  return it == Screens().end() ? nullptr : &it->second;
}

std::vector<std::string> ScreenRegistry::Names() {
  std::vector<std::string> out;
  for (auto& [name, fn] : Screens()) out.push_back(name);
  return out;
}

}  // namespace engine::render
