#pragma once
// Interface screens the screenshot tool can draw by name. The interface
// module registers its screens (at start-up, before the tool runs); each
// draws into the bound framebuffer over the frame already rendered.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
}
namespace engine::content {
struct MapDefinition;
}

namespace engine::render {

class GlContext;
class Renderer;

struct ScreenContext {
  World& world;
  GlContext& gl;
  Renderer& renderer;
  int width;
  int height;
  const content::MapDefinition* map;  // the map behind the screen, or nullptr
};

// Returns false with *error when the screen cannot be drawn.
using ScreenRenderer = std::function<bool(ScreenContext& context, std::string* error)>;

class ScreenRegistry {
 public:
  static void Register(std::string name, ScreenRenderer renderer);
  static const ScreenRenderer* Find(std::string_view name);
  static std::vector<std::string> Names();
};

}  // namespace engine::render
