#pragma once
// Handlers for the menu-navigation actions, one per action in map order.
// Each is called on the action's started, performed and canceled phases.
#include "engine/input/InputAction.h"

namespace game {

class IUIActions {
 public:
  using Context = engine::input::CallbackContext;
  virtual ~IUIActions() = default;
  virtual void OnNavigate(const Context&) {}
  virtual void OnSubmit(const Context&) {}
  virtual void OnCancel(const Context&) {}
  virtual void OnPoint(const Context&) {}
  virtual void OnClick(const Context&) {}
  virtual void OnScrollWheel(const Context&) {}
  virtual void OnMiddleClick(const Context&) {}
  virtual void OnRightClick(const Context&) {}
  virtual void OnTrackedDevicePosition(const Context&) {}
  virtual void OnTrackedDeviceOrientation(const Context&) {}
  virtual void OnMenu(const Context&) {}
  virtual void OnChat(const Context&) {}
};

}  // namespace game
