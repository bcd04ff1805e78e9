#include "game/presentation/view/HeadCamera.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/control/SoldierController.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/presentation/view/MatchView.h"
#include "game/presentation/view/SoldierLook.h"

namespace game {

namespace {

// Where the gun's grip sits from the eye at the hip.
const engine::Vec3 kHipOffset{0.14f, -0.17f, 0.22f};

// Aiming puts the eye just over the receiver, or inside the scope's tube.
engine::Vec3 AimOffset(engine::render::GunShape shape) {
  using engine::render::GunShape;
  switch (shape) {
    case GunShape::Sniper: return {0, -0.125f, 0.02f};
    case GunShape::Pistol: return {0, -0.092f, 0.2f};
    case GunShape::MachineGun: return {0, -0.115f, 0.08f};
    default: return {0, -0.1f, 0.07f};
  }
}
// Aiming raises the gun in this many seconds.
constexpr float kAimSeconds = 0.15f;

}  // namespace

void HeadCamera::OnCreate() {
  const int firstPerson = engine::Layers::Index("FirstPerson");
  camera_ = &gameObject().AddComponent<engine::render::Camera>();
  camera_->cullingMask = engine::Layers::kAll & ~engine::Layers::Mask({"FirstPerson", "MinimapIcon", "UI"});
  camera_->nearClip = 0.05f;
  camera_->farClip = 1500;
  gameObject().AddComponent<engine::audio::AudioListener>();

  // The held gun draws over the world with its own depth, so it never sinks
  // into a wall the soldier stands against.
  engine::GameObject& eye = world().CreateObject("FirstPersonCamera", &gameObject());
  eye.SetLayer(firstPerson);
  gunCamera_ = &eye.AddComponent<engine::render::Camera>();
  gunCamera_->cullingMask = engine::Layers::Bit(firstPerson);
  gunCamera_->clearMode = engine::render::ClearMode::DepthOnly;
  gunCamera_->depth = 1;
  gunCamera_->nearClip = 0.01f;
  gunCamera_->farClip = 5;
  gunCamera_->fieldOfView = kViewModelFieldOfView;
  gunCamera_->drawShadows = false;
  engine::GameObject& model = world().CreateObject("ViewModel", &eye);
  model.SetLayer(firstPerson);
  model.transform().SetLocalPosition(kHipOffset);
  viewModel_ = &model;
}

void HeadCamera::OnDestroy() {
  if (view && view->headCamera() == this) view->SetHeadCamera(nullptr);
}

void HeadCamera::OnLateUpdate() {
  engine::GameObject* model = viewModel_.get();
  if (!animator || !model || !view) return;
  auto* controller = animator->gameObject().GetComponent<SoldierController>();
  if (controller) camera_->fieldOfView = controller->fieldOfView;
  const int shape = animator->gun ? static_cast<int>(SoldierLook::ShapeOf(*animator->gun)) : -1;
  if (shape != shape_) {
    shape_ = shape;
    for (engine::Transform* child : model->transform().children()) {
      child->gameObject().SetActive(false);
      world().Destroy(child->gameObject());
    }
    if (shape >= 0) {
      engine::GameObject& gun =
          view->soldierModel().MakeGun(world(), *model, static_cast<engine::render::GunShape>(shape));
      gun.SetLayerRecursively(model->layer());
    }
  }
  const float dt = world().time().deltaTime;
  const float step = kAimSeconds > 0 ? dt / kAimSeconds : 1;
  aim_ = std::clamp(aim_ + (animator->aiming ? step : -step), 0.0f, 1.0f);
  const engine::Vec3 aimAt = AimOffset(static_cast<engine::render::GunShape>(std::max(shape_, 0)));
  model->transform().SetLocalPosition(glm::mix(kHipOffset, aimAt, aim_));
  model->SetActive(!animator->isDead && animator->gun);
}

}  // namespace game
