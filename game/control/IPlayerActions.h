#pragma once
// Handlers for the in-match actions, one per action in map order. Each is
// called on the action's started, performed and canceled phases.
#include "engine/input/InputAction.h"

namespace game {

class IPlayerActions {
 public:
  using Context = engine::input::CallbackContext;
  virtual ~IPlayerActions() = default;
  virtual void OnMove(const Context&) {}
  virtual void OnLook(const Context&) {}
  virtual void OnLeftClick(const Context&) {}
  virtual void OnJump(const Context&) {}
  virtual void OnRun(const Context&) {}
  virtual void OnRightClick(const Context&) {}
  virtual void OnMiddleClick(const Context&) {}
  virtual void OnMelee(const Context&) {}
  virtual void OnGrenade(const Context&) {}
  virtual void OnLeanLeft(const Context&) {}
  virtual void OnLeanRight(const Context&) {}
  virtual void OnPrimaryWeapon(const Context&) {}
  virtual void OnSecondaryWeapon(const Context&) {}
  virtual void OnCrouch(const Context&) {}
  virtual void OnReload(const Context&) {}
  virtual void OnToggleMap(const Context&) {}
  virtual void OnSuicide(const Context&) {}
  virtual void OnMenu(const Context&) {}
  virtual void OnChat(const Context&) {}
};

}  // namespace game
