/*
 * Keeps a small world of its own with a soldier, a light and a camera that draws into a texture,
 * and places an image of that texture in the menu world. Update comes first in a frame: it picks
 * the placement for the page, applies changed soldier data, turns the model and steps the private
 * world. Render then refreshes the texture, which has to happen before the menu's interface is
 * drawn. On pages without the soldier both return early.
 */
#include "apps/tarnova/MenuSoldierView.h"

#include <cmath>

#include "apps/tarnova/GunLooks.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "game/frontend/MenuManager.h"
#include "game/match/text/TeamColors.h"
#include "game/weapons/GunCatalog.h"

namespace tarnova {

namespace {

// Where the picture stands on each page, in the canvas's reference pixels
// (centre offset, size); the pages without the soldier hide it.
struct Placement {
  engine::Vec2 position, size;
};
// Returns false for a page without the soldier and leaves *out untouched, so the placement may be
// read only after true.
bool PlacementFor(int scene, Placement* out) {
  switch (static_cast<game::MenuScene>(scene)) {
    case game::MenuScene::Menu: *out = {{430, -40}, {450, 720}}; return true;
    case game::MenuScene::Weapons: *out = {{90, -20}, {420, 672}}; return true;
    default: return false;
  }
}

}  // namespace

MenuSoldierView::MenuSoldierView(engine::World& menuWorld, const GunLooks& looks, const game::GunCatalog& guns)
    : looks_(looks), guns_(guns) {
  // A separate world keeps this light, camera and fog setting out of the menu world, and lets the
  // soldier stand still while hidden.
  world_ = std::make_unique<engine::World>(engine::WorldConfig{"menu-soldier", 1});
  engine::World& w = *world_;
  auto& settings = w.Emplace<engine::render::RenderSettings>();
  settings.fog = false;
  settings.shadows = false;
  settings.ambientSky = {0.55f, 0.58f, 0.64f};
  model_ = std::make_unique<engine::render::SoldierModel>();
  // Team 0's colour is only a start; the first Apply sets the material for the team it is given.
  parts_ = model_->Build(w, nullptr, engine::render::SoldierModel::TeamMaterial(game::TeamColors::GetTeamColor(0)));

  engine::GameObject& sun = w.CreateObject("Sun");
  sun.AddComponent<engine::render::Light>().shadows = false;
  sun.transform().SetEulerAngles({40, 150, 0});

  target_ = std::make_shared<engine::render::RenderTexture>(kTextureWidth, kTextureHeight);
  engine::GameObject& eye = w.CreateObject("SoldierCamera");
  camera_ = &eye.AddComponent<engine::render::Camera>();
  camera_->targetTexture = target_;
  camera_->clearMode = engine::render::ClearMode::Colour;
  // Alpha 0 leaves the texture transparent around the soldier, so the menu page shows through
  // there.
  camera_->clearColour = {0, 0, 0, 0};
  camera_->fieldOfView = 30;
  camera_->drawShadows = false;
  // Facing the soldier (who faces +Z) from in front, the whole body in view.
  eye.transform().SetPosition({0, 1.0f, 4.4f});
  eye.transform().SetEulerAngles({2, 180, 0});

  engine::ui::Canvas* canvas = engine::ui::Canvas::Find(menuWorld);
  engine::World::CreationScope scope(menuWorld);
  engine::GameObject& picture =
      engine::ui::UiFactory::CreateElement(menuWorld, canvas ? &canvas->gameObject() : nullptr, "Menu Soldier");
  image_ = &picture.AddComponent<engine::ui::RawImage>();
  // The image refers to the texture by its GL name, so target_ has to stay alive for as long as
  // the image is drawn.
  image_->texture = target_->colour()->glId();
  // The picture must not catch clicks meant for widgets it overlaps.
  image_->raycastTarget = false;
  rect_ = picture.GetComponent<engine::ui::RectTransform>();
  // Stays hidden until an Update finds a page that shows the soldier, since nothing has been drawn
  // into the texture yet.
  picture.SetActive(false);
}

MenuSoldierView::~MenuSoldierView() {
  // Renderers (and their meshes) go before the shared soldier meshes.
  world_.reset();
  model_.reset();
}

bool MenuSoldierView::visible() const { return image_ && image_->gameObject().activeSelf(); }

// Compares the new data with shown_ and rebuilds only what differs; until the first call has set
// applied_, everything counts as changed. A change of team alone replaces the team material and
// leaves the gun as it is.
void MenuSoldierView::Apply(const game::MenuSoldier& s) {
  if (!applied_ || s.team != shown_.team || s.looksRefreshed != shown_.looksRefreshed)
    engine::render::SoldierModel::ApplyTeamMaterial(
        parts_, engine::render::SoldierModel::TeamMaterial(game::TeamColors::GetTeamColor(s.team)));
  const bool gunChanged = !applied_ || s.gunId != shown_.gunId;
  const bool lookChanged = gunChanged || s.skin != shown_.skin || s.attachment != shown_.attachment;
  if (lookChanged) {
    const game::GunDefinition* gun = guns_.Find(s.gunId);
    // A gun id the catalog does not know is shown with the look of the "rifle" set, so the soldier
    // does not stand there without a gun.
    const std::string set = gun ? gun->animationSet : std::string("rifle");
    const engine::render::GunPictureLook look = looks_.Look(set, s.skin);
    // A new gun object takes the old one's attachment with it.
    const bool newGunObject = gunChanged || look.shape != shape_;
    // When the gun object stays, the old attachment has to be removed here. When the gun is
    // replaced, the attachment goes with its parent and the pointer is just dropped, as destroying
    // it again would touch a dead object.
    if (attachment_ && !newGunObject) {
      attachment_->SetActive(false);
      world_->Destroy(*attachment_);
    }
    attachment_ = nullptr;
    if (newGunObject) model_->SetGun(parts_, look.shape);
    // Remembered for the next call: a new skin that brings another shape needs a new gun object
    // even though the gun id is the same.
    shape_ = look.shape;
    engine::Transform* hold = parts_.gunHold;
    engine::render::MeshRenderer* gunRenderer = nullptr;
    // The last child of the hold is taken as the gun. Without one gunRenderer stays null, and both
    // colouring and attachment are skipped.
    if (hold && hold->childCount() > 0)
      gunRenderer = hold->GetChild(hold->childCount() - 1)->gameObject().GetComponent<engine::render::MeshRenderer>();
    auto metal = engine::render::Material::Make("MenuGunMetal", engine::Vec4(look.metal, 1));
    metal->specular = 0.5f;
    metal->shininess = 40;
    if (gunRenderer) {
      // Slot 0 of the gun's mesh is its metal and slot 1 its furniture. Fresh materials are set
      // for every change of look, so a new skin needs no new mesh.
      gunRenderer->SetMaterial(0, metal);
      gunRenderer->SetMaterial(1, engine::render::Material::Make("MenuGunFurniture", engine::Vec4(look.furniture, 1)));
    }
    const engine::render::MeshData extra = engine::render::GunModel::Attachment(s.attachment, look.shape);
    // No geometry means there is nothing to mount; no object is made and attachment_ stays null.
    if (gunRenderer && !extra.indices.empty()) {
      engine::World::CreationScope scope(*world_);
      // Made a child of the gun, so it follows the gun's movement and is removed together with it.
      attachment_ = &world_->CreateObject("Attachment", &gunRenderer->gameObject());
      attachment_->AddComponent<engine::render::MeshRenderer>(
          engine::render::Mesh::Make(extra),
          std::vector<engine::render::MaterialPtr>{engine::render::Material::Make("MenuAttachment", {0.1f, 0.1f, 0.11f, 1})});
    }
  }
  shown_ = s;
  applied_ = true;
}

void MenuSoldierView::Update(const game::MenuSoldier& soldier, int menuScene, float dt) {
  Placement where;
  const bool show = PlacementFor(menuScene, &where);
  if (image_ && image_->gameObject().activeSelf() != show) image_->gameObject().SetActive(show);
  // Data that changes while the soldier is hidden is not applied here; shown_ keeps the old
  // values, so the first Update on a page with the soldier picks up the difference.
  if (!show) return;
  if (rect_) {
    rect_->anchoredPosition = where.position;
    rect_->sizeDelta = where.size;
  }
  Apply(soldier);
  // Turned a little to the side, swaying slowly so the gun shows from both sides.
  time_ += dt;
  // The yaw swings 12 degrees either way around -80, so between -92 and -68; at 0.35 radians per
  // second one full sway takes about 18 seconds.
  if (parts_.root) parts_.root->transform().SetEulerAngles({0, -80.0f + 12.0f * std::sin(time_ * 0.35f), 0});
  world_->Step(dt);
}

void MenuSoldierView::Render(engine::render::Renderer& renderer) {
  if (!visible()) return;
  renderer.Render(*world_, kTextureWidth, kTextureHeight);
}

}  // namespace tarnova
