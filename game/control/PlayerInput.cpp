/*
 * Installs the action set in a world and gives the local player's soldier its controller. Install
 * loads the set and the movement tuning, then attaches the component to the scene registry's
 * object and registers it with the input system and the world. From then on OnUpdate waits for the
 * local player, and reads by action name go through the loaded set.
 */
#include "game/control/PlayerInput.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/control/SoldierController.h"
#include "game/soldier/MultiplayerPlayer.h"
#include "game/world/GameController.h"

namespace game {

PlayerInput* PlayerInput::Install(engine::World& world, engine::input::InputSystem& input,
                                  const std::string& contentDir, std::string* error) {
  GameController* gc = GameController::instance(world);
  if (!gc) {
    *error = "the world has no scene registry";
    return nullptr;
  }
  // Both loads that can fail come before AddComponent, so an error leaves no half-built component
  // in the world.
  auto actions = OnlinePlayerInputActions::Load(contentDir, error);
  if (!actions) return nullptr;
  SoldierController::Tuning tuning;
  if (!SoldierController::LoadTuning(contentDir, &tuning, error)) return nullptr;
  PlayerInput& p = gc->gameObject().AddComponent<PlayerInput>();
  p.actions_ = std::move(actions);
  p.input_ = &input;
  p.tuning_ = tuning;
  p.actions_->Enable();
  input.AddActions(&p.actions_->asset());
  world.Set<PlayerInput>(&p);
  return &p;
}

PlayerInput* PlayerInput::instance(engine::World& world) { return world.Get<PlayerInput>(); }

// The input system was given the asset's address, so it has to drop it before actions_ is freed.
// The world's entry is cleared only if it still names this component, which leaves a newer one in
// place.
void PlayerInput::OnDestroy() {
  if (input_ && actions_) input_->RemoveActions(&actions_->asset());
  if (world().Get<PlayerInput>() == this) world().Set<PlayerInput>(nullptr);
}

bool PlayerInput::WasPressedThisFrame(std::string_view action) const {
  const auto* a = actions_ ? actions_->FindAction(action) : nullptr;
  return a && a->WasPressedThisFrame();
}

bool PlayerInput::IsPressed(std::string_view action) const {
  const auto* a = actions_ ? actions_->FindAction(action) : nullptr;
  return a && a->IsPressed();
}

engine::Vec2 PlayerInput::ReadVector2(std::string_view action) const {
  const auto* a = actions_ ? actions_->FindAction(action) : nullptr;
  return a ? a->ReadVector2() : engine::Vec2{0, 0};
}

void PlayerInput::OnUpdate() {
  MultiplayerPlayer* player = MultiplayerPlayer::playerInstance(world());
  // Does nothing while the controller already serves the current player; a different player object
  // gets a controller of its own.
  if (!player || (controller_ && controller_->multiplayerControl == player)) return;
  // The local player's soldier gets its controller once it exists.
  SoldierController& c = player->gameObject().AddComponent<SoldierController>();
  c.SetTuning(tuning_);
  c.StartMultiplayer(player);
  c.inputs = this;
  player->controller = engine::Handle<engine::Component>(&c);
  controller_ = &c;
}

}  // namespace game
