#pragma once
// The match window's HUD: the canvas ("Canvas") with the HUD screen over the
// player's world, its event system, the top-down cameras whose render
// textures the minimap and the big map show, and drawing the interface over
// the 3-D frame. Needs a current GL context for its whole life.
#include <memory>
#include <string>

#include "engine/render/RenderTexture.h"

namespace engine {
class World;
namespace audio {
class SoundBank;
}
namespace input {
class InputSystem;
}
namespace render {
class Camera;
}
namespace ui {
class Canvas;
class UiRenderer;
class UiSystem;
}  // namespace ui
}  // namespace engine

namespace game {
class UIManager;
}

namespace client {

class MatchHud {
 public:
  // Side of the minimap's and the big map's render textures, pixels.
  static constexpr int kMapTexture = 256;

  MatchHud();
  ~MatchHud();
  MatchHud(const MatchHud&) = delete;
  MatchHud& operator=(const MatchHud&) = delete;

  // Installs the HUD in the player's world (after PlayerInput::Install).
  // false with *error when the screen or the interface renderer fails.
  bool Install(engine::World& world, engine::input::InputSystem& input, const engine::audio::SoundBank& sounds,
               const std::string& contentDir, int width, int height, std::string* error);
  game::UIManager& ui() const { return *hud_; }
  // What the small minimap shows (drawn with the frame's cameras).
  const engine::render::RenderTexture& minimapTexture() const { return *minimapTexture_; }
  // Pointer and keys into the interface, and the map cameras placed; before the world steps.
  void Update(int width, int height);
  // Draws the interface over the frame in the bound default framebuffer.
  void Draw(int width, int height);

 private:
  void PlaceMapCameras();

  engine::World* world_ = nullptr;
  engine::input::InputSystem* input_ = nullptr;
  engine::ui::Canvas* canvas_ = nullptr;
  std::unique_ptr<engine::ui::UiSystem> system_;
  std::unique_ptr<engine::ui::UiRenderer> renderer_;
  game::UIManager* hud_ = nullptr;
  engine::render::RenderTexturePtr minimapTexture_, bigmapTexture_;
  engine::render::Camera* bigmapCamera_ = nullptr;
};

}  // namespace client
