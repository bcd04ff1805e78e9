#pragma once
// The local player's eyes, on the soldier's camera object under its camera
// hold: the world camera (everything but the first-person layer) with the
// field of view the controller sets, and over it a camera of its own that
// draws only the first-person layer: the held gun, lowered at the hip and
// raised to the eye while aiming; a scoped gun at the eye shows the scope's
// round view instead. It is also the world's listener.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/MathTypes.h"

namespace engine {
class GameObject;
}
namespace engine::render {
class Camera;
}

namespace game {

class MatchView;
class SoldierAnimator;
class SoldierController;

class HeadCamera : public engine::Component {
 public:
  MatchView* view = nullptr;
  SoldierAnimator* animator = nullptr;

  static constexpr float kViewModelFieldOfView = 55;

  engine::render::Camera* worldCamera() const { return camera_; }
  // Draws from the vehicle's own camera while seated (the body, eyes
  // included, is hidden in a seat), from the eyes otherwise; true when seated.
  // The view calls it every frame, since a hidden head runs no updates.
  bool FollowSeat();
  engine::render::Camera* firstPersonCamera() const { return gunCamera_; }
  engine::GameObject* viewModel() const { return viewModel_.get(); }

  void OnCreate() override;
  void OnLateUpdate() override;
  void OnDestroy() override;

 private:
  engine::render::Camera* camera_ = nullptr;
  engine::render::Camera* gunCamera_ = nullptr;
  // The seat's camera while the player drives or flies; null on foot.
  engine::Handle<engine::GameObject> seatCamera_;
  engine::Handle<engine::GameObject> viewModel_;
  engine::Handle<engine::GameObject> scope_;
  int shape_ = -1;
  float aim_ = 0;
};

}  // namespace game
