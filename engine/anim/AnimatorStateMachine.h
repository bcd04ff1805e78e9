#pragma once
// The running state of one animation controller: parameter values and, per
// layer, the current state, its normalised time and the transition under way.
//
// Each Update(dt), per layer in order: times advance; while no transition
// runs, the any-state transitions and then the current state's own are
// checked in content order and the first whose conditions hold (and whose
// exit time has come) starts, consuming the triggers it tests. A transition
// with duration 0 switches at once (exit of the old state, then enter of the
// new one); a longer one enters the target when it starts and exits the
// source when it ends. Every playing state then gets its update call. A
// running transition is not interrupted, except by Play.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/StateBehaviour.h"
#include "engine/anim/StateBehaviourRegistry.h"

namespace engine {
class GameObject;
}

namespace engine::anim {

class AnimatorStateMachine {
 public:
  AnimatorStateMachine() = default;
  virtual ~AnimatorStateMachine() = default;
  AnimatorStateMachine(const AnimatorStateMachine&) = delete;
  AnimatorStateMachine& operator=(const AnimatorStateMachine&) = delete;

  // Starts every layer in its default state (with enter notifications).
  // Behaviours named by the content are made from `behaviours` when given.
  void SetController(const AnimatorController* controller, const StateBehaviourRegistry* behaviours = nullptr);
  const AnimatorController* controller() const { return controller_; }
  // Replaces clips by name; nullptr restores the controller's own clips.
  void SetOverrideSet(const AnimatorOverrideSet* overrides) { overrides_ = overrides; }
  const AnimatorOverrideSet* overrideSet() const { return overrides_; }
  // Attaches a behaviour to a state in code. False when there is no such state.
  bool AddBehaviour(std::string_view layer, std::string_view state, std::unique_ptr<StateBehaviour> behaviour);
  // Whether a behaviour the content names was made for some state.
  bool HasBehaviour(std::string_view name) const;

  void Update(float dt);
  // Switches the layer (-1: the first layer that has the state) to the state
  // now. Playing the state that already plays, outside a transition, does nothing.
  bool Play(std::string_view state, int layer = -1, float normalizedTime = 0);

  // Parameters. Unknown names log a warning once and read as 0 / false.
  void SetBool(std::string_view name, bool value);
  // A parameter's index for the setters by index (-1, warned once, when
  // there is none of that type); it holds until the controller changes.
  int ParameterId(std::string_view name, ParameterType type) const { return Param(name, type); }
  void SetBoolAt(int id, bool value) { SetValueAt(id, value ? 1.0f : 0.0f); }
  void SetFloatAt(int id, float value) { SetValueAt(id, value); }
  void SetInteger(std::string_view name, int value);
  void SetFloat(std::string_view name, float value);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool GetBool(std::string_view name) const;
  int GetInteger(std::string_view name) const;
  float GetFloat(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  // Layer queries. Clip names are "" when the layer cannot be read.
  int LayerIndex(std::string_view name) const;
  std::string CurrentStateName(int layer) const;
  std::string CurrentClipName(int layer) const;
  std::string NextClipName(int layer) const;  // "" outside a transition
  bool IsInTransition(int layer) const;
  // 0 outside a transition, else elapsed / duration.
  float TransitionNormalizedTime(int layer) const;
  // Time in the current state in loops of its clip (1 = one clip length).
  float CurrentStateNormalizedTime(int layer) const;

  // What a layer plays, for posing: the current state's clip at its
  // normalised time (wrapped for looping states, held at 1 otherwise) and,
  // during a transition, the next state's clip, time and the blend 0..1
  // towards it. False when the layer does not exist or plays nothing.
  struct LayerPlayback {
    const std::string* clip = nullptr;
    float time = 0;
    const std::string* nextClip = nullptr;
    float nextTime = 0;
    float blend = 0;
    float weight = 1;
  };
  bool Playback(int layer, LayerPlayback* out) const;
  int layerCount() const { return static_cast<int>(layers_.size()); }

  // The object this machine animates (set by the Animator component).
  GameObject* animatedObject() const { return animated_; }
  void SetAnimatedObject(GameObject* o) { animated_ = o; }

 private:
  struct Layer {
    int current = -1;
    float time = 0;
    float previousTime = 0;
    int next = -1;
    float nextTime = 0;
    float elapsed = 0;
    float duration = 0;
    // Bit s: state s has behaviours (states from 63 on share bit 63), so an
    // update of a layer without them never loads the lists below.
    std::uint64_t behaviourStates = 0;
    std::vector<std::vector<std::unique_ptr<StateBehaviour>>> behaviours;  // per state
  };
  struct PendingPlay {
    std::string state;
    int layer;
    float time;
  };

  const StateDef* State(int layer, int state) const;
  const ClipOverride* Override(const StateDef& s) const;
  std::string ClipName(int layer, int state) const;
  const std::string* ClipRef(int layer, int state) const;
  float PlayedTime(int layer, int state, float normalized) const;
  float Rate(int layer, int state) const;  // normalised time per second
  bool Holds(const TransitionDef& t, const Layer& l, int layer) const;
  void Start(int layerIndex, const TransitionDef& t);
  void Finish(int layerIndex);
  void Notify(int layerIndex, int state, int what);
  void UpdateLayer(int layerIndex, float dt);
  bool PlayNow(const PendingPlay& p);
  int Param(std::string_view name, ParameterType type) const;
  void SetValueAt(int id, float value) {
    if (id >= 0 && static_cast<std::size_t>(id) < values_.size()) values_[static_cast<std::size_t>(id)] = value;
  }
  static std::uint64_t StateBit(int state) { return std::uint64_t{1} << (state < 63 ? state : 63); }

  const AnimatorController* controller_ = nullptr;
  const AnimatorOverrideSet* overrides_ = nullptr;
  std::vector<float> values_;
  std::vector<Layer> layers_;
  std::vector<PendingPlay> pendingPlays_;
  std::vector<std::string> madeBehaviours_;
  bool updating_ = false;
  GameObject* animated_ = nullptr;
};

}  // namespace engine::anim
