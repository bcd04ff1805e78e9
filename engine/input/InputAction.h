#pragma once
// A named action: its bindings are read every frame and give a value, whether
// it is held, and whether it was pressed or released this frame. Listeners
// hear its started, performed and canceled phases.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputBinding.h"

namespace engine::input {

enum class ActionType { Value, Button, PassThrough };
enum class ActionPhase { Waiting, Started, Performed, Canceled };

class InputAction;

struct CallbackContext {
  InputAction* action = nullptr;
  ActionPhase phase = ActionPhase::Waiting;
  Vec2 value{0, 0};
  float ReadFloat() const { return value.x; }
  Vec2 ReadVector2() const { return value; }
};

class InputAction {
 public:
  using Callback = std::function<void(const CallbackContext&)>;
  static constexpr float kPressPoint = 0.5f;

  InputAction(std::string name, ActionType type, std::string expectedControl = "Button",
              bool initialStateCheck = false);

  const std::string& name() const { return name_; }
  ActionType type() const { return type_; }
  const std::string& expectedControl() const { return expectedControl_; }
  std::vector<InputBinding>& bindings() { return bindings_; }
  const std::vector<InputBinding>& bindings() const { return bindings_; }
  void AddBinding(InputBinding binding) { bindings_.push_back(std::move(binding)); }

  void Enable();
  void Disable();
  bool enabled() const { return enabled_; }

  // Reads the bindings active under `scheme` ("" = every binding).
  void Update(const InputState& state, const std::string& scheme);

  // A value held as if a control gave it (scripted play), read with the
  // bindings until cleared; the stronger of the two wins.
  void SetScriptedValue(const std::optional<Vec2>& value) { scripted_ = value; }
  const std::optional<Vec2>& scriptedValue() const { return scripted_; }

  Vec2 ReadVector2() const { return value_; }
  float ReadFloat() const { return value_.x; }
  bool IsPressed() const { return held_; }
  bool WasPressedThisFrame() const { return pressedThisFrame_; }
  bool WasReleasedThisFrame() const { return releasedThisFrame_; }
  ActionPhase phase() const { return phase_; }

  // Returns an id for RemoveListener.
  int AddListener(ActionPhase phase, Callback callback);
  void RemoveListener(int id);
  int listenerCount() const { return static_cast<int>(listeners_.size()); }

 private:
  void Fire(ActionPhase phase);

  struct Listener {
    int id;
    ActionPhase phase;
    Callback callback;
  };

  std::string name_;
  ActionType type_;
  std::string expectedControl_;
  bool initialStateCheck_;
  std::vector<InputBinding> bindings_;
  std::vector<Listener> listeners_;
  int nextListener_ = 1;

  std::optional<Vec2> scripted_;
  bool enabled_ = false;
  bool firstUpdate_ = false;  // first frame after Enable
  Vec2 value_{0, 0};
  bool held_ = false;
  bool pressedThisFrame_ = false;
  bool releasedThisFrame_ = false;
  ActionPhase phase_ = ActionPhase::Waiting;
};

}  // namespace engine::input
