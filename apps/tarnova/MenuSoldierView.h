#pragma once
// The soldier standing in the menu: a soldier model in the chosen team's
// colour holding the chosen gun with its attachment and skin, turning
// slowly, rendered into a texture that a RawImage shows on the main and
// weapons pages. Follows the menu's MenuSoldier data every frame. Needs a
// current GL context for its whole life.
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SoldierModel.h"
#include "game/frontend/MenuSoldier.h"

namespace engine::render {
class Camera;
class Renderer;
}  // namespace engine::render
namespace engine::ui {
class RawImage;
class RectTransform;
}  // namespace engine::ui
namespace game {
class GunCatalog;
}

namespace tarnova {

class GunLooks;

class MenuSoldierView {
 public:
  static constexpr int kTextureWidth = 400, kTextureHeight = 640;

  // The picture goes under the menu world's canvas.
  MenuSoldierView(engine::World& menuWorld, const GunLooks& looks, const game::GunCatalog& guns);
  ~MenuSoldierView();

  // Applies the soldier's data when it changed, places the picture for the
  // page (hidden on pages without the soldier) and turns the model.
  void Update(const game::MenuSoldier& soldier, int menuScene, float dt);
  void Render(engine::render::Renderer& renderer);

  bool visible() const;
  engine::ui::RawImage* image() const { return image_; }
  // What the model shows now (for tests).
  const game::MenuSoldier& shown() const { return shown_; }
  engine::render::GunShape gunShape() const { return shape_; }
  const engine::render::SoldierParts& parts() const { return parts_; }
  const engine::render::RenderTexture& target() const { return *target_; }

 private:
  void Apply(const game::MenuSoldier& soldier);

  const GunLooks& looks_;
  const game::GunCatalog& guns_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<engine::render::SoldierModel> model_;
  engine::render::SoldierParts parts_;
  engine::render::RenderTexturePtr target_;
  engine::render::Camera* camera_ = nullptr;
  engine::GameObject* attachment_ = nullptr;
  engine::ui::RawImage* image_ = nullptr;
  engine::ui::RectTransform* rect_ = nullptr;
  game::MenuSoldier shown_;
  bool applied_ = false;
  engine::render::GunShape shape_ = engine::render::GunShape::Rifle;
  float time_ = 0;
};

}  // namespace tarnova
