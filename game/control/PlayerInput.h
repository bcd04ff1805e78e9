#pragma once
// The running "OnlinePlayer" action set of a client world, on the scene
// registry's object: the controller and the HUD read actions by name here,
// and the networked player reads "Suicide" through ActionSource. The
// devices' state belongs to the client's InputSystem, which steps the set
// before the world's frame. It also gives the local player's soldier its
// SoldierController once that soldier exists.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/MathTypes.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Key.h"
#include "game/control/OnlinePlayerInputActions.h"
#include "game/control/SoldierController.h"
#include "game/soldier/ActionSource.h"

namespace engine {
class World;
}

namespace game {

class PlayerInput : public engine::Component, public ActionSource {
 public:
  // Loads the set from the content folder, enables it, has `input` step it
  // and puts it on the world's registry object. nullptr with `error` set
  // when the set cannot be loaded or the world has no registry.
  static PlayerInput* Install(engine::World& world, engine::input::InputSystem& input, const std::string& contentDir,
                              std::string* error);
  static PlayerInput* instance(engine::World& world);

  OnlinePlayerInputActions& actions() { return *actions_; }
  engine::input::InputSystem& input() { return *input_; }

  // By action name; an unknown name reads as idle.
  bool WasPressedThisFrame(std::string_view action) const override;
  bool IsPressed(std::string_view action) const;
  engine::Vec2 ReadVector2(std::string_view action) const;
  // The keys read directly rather than through the set (4, F, Tab).
  bool GetKeyDown(engine::input::Key key) const { return input_->state().GetKeyDown(key); }

  // The controller added to the local player's soldier, once there is one.
  SoldierController* controller() const { return controller_.get(); }

  void OnUpdate() override;
  void OnDestroy() override;

 private:
  std::unique_ptr<OnlinePlayerInputActions> actions_;
  engine::input::InputSystem* input_ = nullptr;
  engine::Handle<SoldierController> controller_;
  SoldierController::Tuning tuning_;
};

}  // namespace game
