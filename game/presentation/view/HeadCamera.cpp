/*
 * Builds the local player's first-person cameras and keeps the held gun, the scope and the vehicle
 * seat view in step with the soldier. OnCreate makes the world camera on its own object, and under
 * it a gun camera that carries the gun's holder and a hidden scope plate. OnLateUpdate then reads
 * the animator's gun, aim and death state to choose what those show. FollowSeat is driven from
 * MatchView instead, and the seat it records also hides the gun and scope in OnLateUpdate.
 */
#include "game/presentation/view/HeadCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"
#include "game/control/SoldierController.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/presentation/view/MatchView.h"
#include "game/presentation/view/SoldierLook.h"
#include "game/soldier/MultiplayerSoldier.h"
#include "game/vehicles/TankController.h"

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

// The scope's picture: black around a round view with a thin cross, in the
// XY plane, for a plate kScopeDistance in front of the eye.
constexpr float kScopeDistance = 0.2f;
constexpr float kScopeInner = 0.098f;
// Reaches about 84 degrees to each side at the plate's distance, so the black also covers the far
// edges of a wide screen.
constexpr float kScopeOuter = 2.0f;
constexpr float kCrossWidth = 0.0007f;

// Builds a flat ring of 64 four-sided pieces between the inner and outer radius, then lays two
// thin bars across the opening. Pieces share no vertices, so the mesh has 64 * 4 + 2 * 4 = 264
// vertices and 132 triangles.
engine::render::MeshData ScopeMask() {
  engine::render::MeshData m;
  m.BeginSubmesh();
  auto vertex = [&](float x, float y) {
    engine::render::Vertex v;
    v.position = {x, y, 0};
    v.normal = {0, 0, -1};
    m.vertices.push_back(v);
    return static_cast<std::uint32_t>(m.vertices.size() - 1);
  };
  constexpr int kSegments = 64;
  for (int i = 0; i < kSegments; ++i) {
    const float a0 = 6.2831853f * i / kSegments, a1 = 6.2831853f * (i + 1) / kSegments;
    const auto i0 = vertex(kScopeInner * std::cos(a0), kScopeInner * std::sin(a0));
    const auto o0 = vertex(kScopeOuter * std::cos(a0), kScopeOuter * std::sin(a0));
    const auto i1 = vertex(kScopeInner * std::cos(a1), kScopeInner * std::sin(a1));
    const auto o1 = vertex(kScopeOuter * std::cos(a1), kScopeOuter * std::sin(a1));
    m.AddTriangle(i0, o0, o1);
    m.AddTriangle(i0, o1, i1);
  }
  auto bar = [&](float x0, float y0, float x1, float y1) {
    const auto a = vertex(x0, y0), b = vertex(x1, y0), c = vertex(x1, y1), d = vertex(x0, y1);
    m.AddTriangle(a, b, c);
    m.AddTriangle(a, c, d);
  };
  bar(-kScopeInner, -kCrossWidth, kScopeInner, kCrossWidth);
  bar(-kCrossWidth, -kScopeInner, kCrossWidth, kScopeInner);
  return m;
}

}  // namespace

void HeadCamera::OnCreate() {
  const int firstPerson = engine::Layers::Index("FirstPerson");
  camera_ = &gameObject().AddComponent<engine::render::Camera>();
  // Leaving out the first-person layer keeps what SetPlayerCameraLayers moved there out of the
  // world picture; the gun camera below draws that layer alone.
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

  // Shown instead of the gun once a scoped gun is raised to the eye.
  engine::GameObject& scope = world().CreateObject("Scope", &eye);
  scope.SetLayer(firstPerson);
  scope.transform().SetLocalPosition({0, 0, kScopeDistance});
  auto black = engine::render::Material::Make("ScopeMask", {0.01f, 0.01f, 0.01f, 1});
  black->lit = false;
  // With both sides drawn, the winding of the mask's triangles does not matter.
  black->doubleSided = true;
  auto& mask = scope.AddComponent<engine::render::MeshRenderer>(engine::render::Mesh::Make(ScopeMask()),
                                                                 std::vector{black});
  mask.castShadows = false;
  scope.SetActive(false);
  scope_ = &scope;
}

void HeadCamera::OnDestroy() {
  // Another head may have taken over in the view by now, and that one must stay registered.
  if (view && view->headCamera() == this) view->SetHeadCamera(nullptr);
}

void HeadCamera::OnLateUpdate() {
  engine::GameObject* model = viewModel_.get();
  if (!animator || !model || !view) return;
  auto* controller = animator->gameObject().GetComponent<SoldierController>();
  if (controller) camera_->fieldOfView = controller->fieldOfView;
  // -1 stands for no gun, which is also the starting value of shape_, so the first gun counts as a
  // change and gets its model built.
  const int shape = animator->gun ? static_cast<int>(SoldierLook::ShapeOf(*animator->gun)) : -1;
  if (shape != shape_) {
    shape_ = shape;
    for (engine::Transform* child : model->transform().children()) {
      // Hidden first, so the old gun cannot appear beside the new one even if its removal takes
      // effect later.
      child->gameObject().SetActive(false);
      world().Destroy(child->gameObject());
    }
    if (shape >= 0) {
      engine::GameObject& gun =
          view->soldierModel().MakeGun(world(), *model, static_cast<engine::render::GunShape>(shape));
      // The new parts must join the holder's layer, or the gun camera would not draw them.
      gun.SetLayerRecursively(model->layer());
    }
  }
  const float dt = world().time().deltaTime;
  const float step = kAimSeconds > 0 ? dt / kAimSeconds : 1;
  // Moves by the share of kAimSeconds that the frame took: a 0.03 s frame adds 0.2, so raising
  // takes five such frames. The clamp makes the upper end exactly 1, which the scope test below
  // waits for.
  aim_ = std::clamp(aim_ + (animator->aiming ? step : -step), 0.0f, 1.0f);
  // Without a gun shape_ is -1, and the lower bound keeps the cast valid. The offset does not
  // matter then, since the model is hidden.
  const engine::Vec3 aimAt = AimOffset(static_cast<engine::render::GunShape>(std::max(shape_, 0)));
  model->transform().SetLocalPosition(glm::mix(kHipOffset, aimAt, aim_));
  const bool seated = seatCamera_.get() != nullptr;
  const bool alive = !animator->isDead && animator->gun && !seated;
  // The scope replaces the gun only when it is fully raised, and gives way again on the first
  // frame of lowering. The test of alive comes first because it also proves that the gun exists.
  const bool throughScope = alive && aim_ >= 1 && animator->gun->scoped;
  model->SetActive(alive && !throughScope);
  if (engine::GameObject* scope = scope_.get()) scope->SetActive(throughScope);
}

// Finds the camera object of the vehicle the soldier sits in and switches the view only when it
// differs from the recorded one, so calling it every frame is cheap. The animator must be set
// before the first call.
bool HeadCamera::FollowSeat() {
  const auto* soldier = animator->gameObject().GetComponent<MultiplayerSoldier>();
  const TankController* tank = soldier && soldier->inTank ? soldier->currentTank.get() : nullptr;
  engine::GameObject* seat = tank ? tank->vehicleCamera.get() : nullptr;
  if (seat == seatCamera_.get()) return seat != nullptr;
  // On a direct change from one vehicle to another, the old seat's camera goes off before the new
  // one comes on.
  if (engine::GameObject* old = seatCamera_.get()) old->SetActive(false);
  seatCamera_ = seat;
  if (seat) {
    auto* cam = seat->GetComponent<engine::render::Camera>();
    // The camera is set up once per seat object and reused the next time someone sits there.
    if (!cam) {
      cam = &seat->AddComponent<engine::render::Camera>();
      cam->cullingMask = camera_->cullingMask;
      cam->nearClip = 0.1f;
      cam->farClip = camera_->farClip;
      // The seat hears too: the head, hidden in the seat, runs no updates.
      seat->AddComponent<engine::audio::AudioListener>();
    }
    seat->SetActive(true);
  }
  camera_->SetEnabled(!seat);
  return seat != nullptr;
}

}  // namespace game
