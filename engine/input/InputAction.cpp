/*
 * Turns the readings of an action's bindings into one value, a held state and press and release
 * edges, and tells listeners about the changes. Update does this once per frame: it picks the
 * strongest reading, compares it with the value and held state kept from the frame before, then
 * fires phases according to the action type. Enable arms a special first update, and Disable
 * resets the state.
 */
#include "engine/input/InputAction.h"

#include <algorithm>

namespace engine::input {

// A Value action gets the initial check whatever the caller passes, so a stick already tilted at
// Enable starts it on the first update.
InputAction::InputAction(std::string name, ActionType type, std::string expectedControl,
                         bool initialStateCheck)
    : name_(std::move(name)),
      type_(type),
      expectedControl_(std::move(expectedControl)),
      initialStateCheck_(initialStateCheck || type == ActionType::Value) {}

void InputAction::Enable() {
  if (enabled_) return;
  enabled_ = true;
  firstUpdate_ = true;
}

void InputAction::Disable() {
  if (!enabled_) return;
  enabled_ = false;
  // Taken before the reset below, since the cleared fields could no longer tell whether a cancel
  // is due. Listeners then see a zero value.
  const bool wasActive = held_ || value_ != Vec2{0, 0};
  value_ = {0, 0};
  held_ = pressedThisFrame_ = releasedThisFrame_ = false;
  if (wasActive && type_ != ActionType::PassThrough) Fire(ActionPhase::Canceled);
  phase_ = ActionPhase::Waiting;
}

void InputAction::Update(const InputState& state, const std::string& scheme) {
  pressedThisFrame_ = releasedThisFrame_ = false;
  if (!enabled_) return;

  // The strongest active binding wins, so two devices do not add up.
  ControlReading best;
  // Starts below zero so that a control at rest still counts as a reading; on a tie the earlier
  // binding stays.
  float bestMag = -1;
  bool anyPressed = false;
  for (const InputBinding& b : bindings_) {
    if (!b.InScheme(scheme)) continue;
    const ControlReading r = b.Read(state);
    anyPressed |= r.pressedThisFrame;
    if (r.Magnitude() > bestMag) {
      best = r;
      bestMag = r.Magnitude();
    }
  }
  if (scripted_) {
    ControlReading r;
    r.value = *scripted_;
    if (r.Magnitude() > bestMag) {
      best = r;
      bestMag = r.Magnitude();
    }
  }
  if (bestMag < 0) bestMag = 0;

  const bool wasHeld = held_;
  const Vec2 oldValue = value_;
  const bool nowHeld = bestMag >= kPressPoint;

  if (firstUpdate_) {
    firstUpdate_ = false;
    // Taking the held state over silently means a Button action has to be let go and pressed again
    // before it performs.
    if (!initialStateCheck_) {
      // A control already held when the action was enabled does not count as a press.
      held_ = nowHeld;
      value_ = nowHeld ? best.value : Vec2{0, 0};
      return;
    }
  }

  value_ = best.value;
  held_ = nowHeld;
  // The second half catches a tap that begins and ends within one frame: the value already reads
  // 0, so held_ never turns true, yet pressed and released are both set and a Button fires
  // Started, Performed and Canceled together.
  pressedThisFrame_ = (nowHeld && !wasHeld) || (anyPressed && !wasHeld);
  releasedThisFrame_ = !nowHeld && (wasHeld || (anyPressed && !nowHeld));

  switch (type_) {
    case ActionType::Button:
      if (pressedThisFrame_) {
        Fire(ActionPhase::Started);
        Fire(ActionPhase::Performed);
      }
      if (releasedThisFrame_) Fire(ActionPhase::Canceled);
      break;
    case ActionType::Value: {
      const bool wasActuated = oldValue != Vec2{0, 0};
      const bool actuated = value_ != Vec2{0, 0};
      if (actuated && !wasActuated) Fire(ActionPhase::Started);
      // Performed follows Started in the same frame and repeats when the value changes; a stick
      // held still fires nothing.
      if (actuated && value_ != oldValue) Fire(ActionPhase::Performed);
      if (!actuated && wasActuated) Fire(ActionPhase::Canceled);
      break;
    }
    // Here the return to zero is reported as Performed with a zero value, not as Canceled.
    case ActionType::PassThrough:
      if (value_ != oldValue || pressedThisFrame_) Fire(ActionPhase::Performed);
      break;
  }
}

int InputAction::AddListener(ActionPhase phase, Callback callback) {
  const int id = nextListener_++;
  listeners_.push_back({id, phase, std::move(callback)});
  return id;
}

void InputAction::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void InputAction::Fire(ActionPhase phase) {
  // Canceled is passed to listeners but stored as Waiting.
  phase_ = phase == ActionPhase::Canceled ? ActionPhase::Waiting : phase;
  const CallbackContext ctx{this, phase, value_};
  // Copy: a listener may remove itself or others.
  const std::vector<Listener> copy = listeners_;
  for (const Listener& l : copy)
    if (l.phase == phase) l.callback(ctx);
}

}  // namespace engine::input
