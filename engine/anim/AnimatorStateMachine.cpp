/*
 * Moves each layer of a controller through its states, keeping a current and a next slot whose
 * times count clip lengths, not seconds. Update runs UpdateLayer per layer: times advance, Holds
 * picks a transition, Start opens it and Finish closes it, with Notify telling the attached
 * behaviours. Parameters of all types share one float array in controller order, read by
 * conditions and by speed. SetController must come first, since it sizes that array and the
 * layers; the controller and override set are held by plain pointer and have to outlive their use
 * here.
 */
#include "engine/anim/AnimatorStateMachine.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/Log.h"

namespace engine::anim {
namespace {
enum Notice { kEnter, kUpdate, kExit };

// Each unknown parameter name is reported once per process, not every frame.
void WarnUnknown(std::string_view name) {
  // One set serves all machines in the process, so a name reported by one animator stays quiet in
  // the others.
  static std::set<std::string, std::less<>> reported;
  // Once 257 names are stored, new ones are dropped without a message, which bounds the set when
  // names are generated at run time.
  if (reported.size() > 256 || !reported.emplace(name).second) return;
  Log::Warning("Animator: parameter '" + std::string(name) + "' does not exist");
}
}  // namespace

// Rebuilds all per-controller state. The old layers go with their behaviours and without exit
// calls, while the override set stays in place. A null controller leaves the machine empty, so
// updates do nothing.
void AnimatorStateMachine::SetController(const AnimatorController* controller, const StateBehaviourRegistry* behaviours) {
  controller_ = controller;
  layers_.clear();
  values_.clear();
  pendingPlays_.clear();
  madeBehaviours_.clear();
  if (!controller_) return;
  // Pushed in definition order, so that a parameter's index in the controller is also its index in
  // values_.
  for (const ParameterDef& p : controller_->parameters) values_.push_back(p.defaultValue);
  layers_.resize(controller_->layers.size());
  for (size_t li = 0; li < layers_.size(); ++li) {
    const LayerDef& def = controller_->layers[li];
    Layer& l = layers_[li];
    // Every state gets a list, even an empty one, because Notify and AddBehaviour index this
    // vector by state.
    l.behaviours.resize(def.states.size());
    for (size_t si = 0; si < def.states.size(); ++si)
      for (const std::string& name : def.states[si].behaviours) {
        auto b = behaviours ? behaviours->Make(name) : nullptr;
        if (b) {
          l.behaviours[si].push_back(std::move(b));
          l.behaviourStates |= StateBit(static_cast<int>(si));
          // A behaviour used by several states is listed once.
          if (!HasBehaviour(name)) madeBehaviours_.push_back(name);
        } else if (behaviours) {
          Log::Warning("Animator: no state behaviour named '" + name + "'");
        }
      }
    // -1 marks a layer without states; UpdateLayer and Notify skip it.
    l.current = def.states.empty() ? -1 : def.defaultState;
  }
  // A separate pass, so that a behaviour entered on layer 0 finds the later layers already built.
  for (size_t li = 0; li < layers_.size(); ++li) Notify(static_cast<int>(li), layers_[li].current, kEnter);
}

// Takes ownership of the behaviour. Its name is not recorded, so HasBehaviour does not report it,
// and a state that is already playing gets no enter call for it.
bool AnimatorStateMachine::AddBehaviour(std::string_view layer, std::string_view state,
                                        std::unique_ptr<StateBehaviour> behaviour) {
  const int li = LayerIndex(layer);
  const int si = controller_ ? controller_->StateIndex(li, std::string(state)) : -1;
  if (si < 0 || !behaviour) return false;
  Layer& l = layers_[static_cast<size_t>(li)];
  l.behaviours[static_cast<size_t>(si)].push_back(std::move(behaviour));
  // Without this bit Notify would skip the state and the new behaviour would never be called.
  l.behaviourStates |= StateBit(si);
  return true;
}

bool AnimatorStateMachine::HasBehaviour(std::string_view name) const {
  for (const std::string& n : madeBehaviours_)
    if (n == name) return true;
  return false;
}

const StateDef* AnimatorStateMachine::State(int layer, int state) const {
  if (!controller_ || layer < 0 || layer >= static_cast<int>(controller_->layers.size())) return nullptr;
  const auto& states = controller_->layers[static_cast<size_t>(layer)].states;
  if (state < 0 || state >= static_cast<int>(states.size())) return nullptr;
  return &states[static_cast<size_t>(state)];
}

// Looks up the state's own clip name once; a replacement's name is not looked up again, so
// overrides do not chain.
const ClipOverride* AnimatorStateMachine::Override(const StateDef& s) const {
  if (!overrides_) return nullptr;
  auto it = overrides_->clips.find(s.clip);
  return it == overrides_->clips.end() ? nullptr : &it->second;
}

// The pointer refers into the controller or the override set and is valid only while that string
// exists; it saves a copy per query.
const std::string* AnimatorStateMachine::ClipRef(int layer, int state) const {
  const StateDef* s = State(layer, state);
  if (!s) return nullptr;
  const ClipOverride* o = Override(*s);
  return o ? &o->clip : &s->clip;
}

std::string AnimatorStateMachine::ClipName(int layer, int state) const {
  const std::string* c = ClipRef(layer, state);
  return c ? *c : "";
}

// Maps unbounded state time to a position in the clip. For a looping state 2.25 gives 0.25 and
// -0.25 gives 0.75; for any other state 2.25 gives 1.
float AnimatorStateMachine::PlayedTime(int layer, int state, float normalized) const {
  const StateDef* s = State(layer, state);
  if (s && s->loop) {
    const float f = normalized - std::floor(normalized);
    return f < 0 ? f + 1 : f;
  }
  return std::clamp(normalized, 0.0f, 1.0f);
}

bool AnimatorStateMachine::Playback(int layer, LayerPlayback* out) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size()) || !out) return false;
  const Layer& l = layers_[static_cast<size_t>(layer)];
  // For a layer without a playable state this null is the one field written before the false
  // return.
  out->clip = ClipRef(layer, l.current);
  if (!out->clip) return false;
  out->time = PlayedTime(layer, l.current, l.time);
  out->nextClip = l.next >= 0 ? ClipRef(layer, l.next) : nullptr;
  out->nextTime = l.next >= 0 ? PlayedTime(layer, l.next, l.nextTime) : 0;
  out->blend = TransitionNormalizedTime(layer);
  out->weight = controller_->layers[static_cast<size_t>(layer)].weight;
  return true;
}

// Turns seconds into clip lengths: a 2 second clip at speed 1.5 advances 0.75 per second. An
// override's length replaces the state's, so a swapped clip still plays at its own pace.
float AnimatorStateMachine::Rate(int layer, int state) const {
  const StateDef* s = State(layer, state);
  if (!s) return 0;
  const ClipOverride* o = Override(*s);
  const float length = o ? o->length : s->length;
  float speed = s->speed;
  if (s->speedParameter >= 0) speed *= values_[static_cast<size_t>(s->speedParameter)];
  // A zero or negative length freezes the state at its current time instead of dividing by it.
  return length > 0 ? speed / length : 0;
}

void AnimatorStateMachine::Notify(int layerIndex, int state, int what) {
  // Callers may pass -1 for an absent state, as PlayNow does for a missing next state.
  if (state < 0) return;
  Layer& l = layers_[static_cast<size_t>(layerIndex)];
  // States from 63 on share a bit, so one of them may pass this test with an empty list; the loop
  // then does nothing.
  if (!(l.behaviourStates & StateBit(state))) return;
  auto& list = l.behaviours[static_cast<size_t>(state)];
  for (auto& b : list) {
    if (what == kEnter) b->OnStateEnter(*this, layerIndex);
    if (what == kUpdate) b->OnStateUpdate(*this, layerIndex);
    if (what == kExit) b->OnStateExit(*this, layerIndex);
  }
}

bool AnimatorStateMachine::Holds(const TransitionDef& t, const Layer& l, int layer) const {
  // With a looping state and exit time 0.75, a step from 0.7 to 0.8 passes, 0.8 to 0.9 does not,
  // and 1.7 to 1.8 passes again. If the conditions fail on the crossing step, the transition waits
  // for the next loop. Without looping, or with an exit time of 1 or more, the gate stays open
  // once reached.
  if (t.hasExitTime) {
    const StateDef* s = State(layer, l.current);
    if (!s || l.time < t.exitTime) return false;
    // A looping state reaches a fractional exit time once per loop.
    if (s->loop && t.exitTime < 1 && l.previousTime >= t.exitTime &&
        std::floor(l.previousTime - t.exitTime) == std::floor(l.time - t.exitTime))
      return false;
  }
  // An empty list holds, so a transition with only an exit time fires on time alone. Parameter
  // indices are used unchecked and must be valid for this controller.
  for (const Condition& c : t.conditions) {
    const float v = values_[static_cast<size_t>(c.parameter)];
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::If: ok = v != 0; break;
      case ConditionMode::IfNot: ok = v == 0; break;
      case ConditionMode::Greater: ok = v > c.threshold; break;
      case ConditionMode::Less: ok = v < c.threshold; break;
      // Exact comparison suits integers, which are stored as whole floats and are exact up to
      // 16777216.
      case ConditionMode::Equals: ok = v == c.threshold; break;
      case ConditionMode::NotEqual: ok = v != c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

// Clears the triggers first. Layers share the values, so when two layers wait for the same
// trigger, the one updated first takes it.
void AnimatorStateMachine::Start(int li, const TransitionDef& t) {
  for (const Condition& c : t.conditions)
    if (controller_->parameters[static_cast<size_t>(c.parameter)].type == ParameterType::Trigger)
      values_[static_cast<size_t>(c.parameter)] = 0;
  Layer& l = layers_[static_cast<size_t>(li)];
  l.next = t.to;
  l.nextTime = t.offset;
  l.elapsed = 0;
  l.duration = t.duration;
  // Finish sees the zero duration and sends both the exit and the enter call, hence the return
  // before the enter call below.
  if (t.duration <= 0) {
    Finish(li);
    return;
  }
  Notify(li, l.next, kEnter);
}

void AnimatorStateMachine::Finish(int li) {
  Layer& l = layers_[static_cast<size_t>(li)];
  // Read before the duration is cleared further down; it decides who sends the enter call.
  const bool immediate = l.duration <= 0;
  const int old = l.current;
  l.current = l.next;
  l.time = l.previousTime = l.nextTime;
  l.next = -1;
  l.elapsed = l.duration = 0;
  // The layer is already switched here, so a behaviour that asks for the current state on exit
  // gets the new one.
  Notify(li, old, kExit);
  // A timed transition entered its target in Start, and a second call would enter it twice.
  if (immediate) Notify(li, l.current, kEnter);
}

void AnimatorStateMachine::UpdateLayer(int li, float dt) {
  Layer& l = layers_[static_cast<size_t>(li)];
  if (l.current < 0) return;
  l.previousTime = l.time;
  l.time += dt * Rate(li, l.current);
  const StateDef* cur = State(li, l.current);
  // Both states keep advancing during a fade and no conditions are tested. With duration 0.1 and
  // steps of 0.04, elapsed goes 0.04, 0.08, 0.12 and the third step finishes. The next transition
  // can start in the following update at the earliest.
  if (l.next >= 0) {
    l.nextTime += dt * Rate(li, l.next);
    l.elapsed += dt;
    if (l.elapsed >= l.duration) Finish(li);
  } else {
    const LayerDef& def = controller_->layers[static_cast<size_t>(li)];
    const TransitionDef* chosen = nullptr;
    // Without the self check, a condition that stays true would restart its target state again and
    // again.
    for (const TransitionDef& t : def.anyState)
      if ((t.to != l.current || t.canTransitionToSelf) && Holds(t, l, li)) {
        chosen = &t;
        break;
      }
    if (!chosen)
      for (const TransitionDef& t : cur->transitions)
        if (Holds(t, l, li)) {
          chosen = &t;
          break;
        }
    if (chosen) Start(li, *chosen);
  }
  // Uses the slots as they are now: a state just left gets its exit but no update, and one just
  // entered gets its first update in the same frame.
  Notify(li, l.current, kUpdate);
  if (l.next >= 0) Notify(li, l.next, kUpdate);
}

void AnimatorStateMachine::Update(float dt) {
  if (!controller_) return;
  updating_ = true;
  for (size_t li = 0; li < layers_.size(); ++li) UpdateLayer(static_cast<int>(li), dt);
  updating_ = false;
  std::vector<PendingPlay> plays;
  // Emptied before the plays run, because PlayNow calls behaviours. With updating_ already false,
  // a Play from one of them switches at once instead of queueing.
  plays.swap(pendingPlays_);
  for (const PendingPlay& p : plays) PlayNow(p);
}

bool AnimatorStateMachine::Play(std::string_view state, int layer, float normalizedTime) {
  if (!controller_) return false;
  PendingPlay p{std::string(state), layer, normalizedTime};
  if (updating_) {
    // Called from a behaviour: applied once this update has finished.
    pendingPlays_.push_back(std::move(p));
    // True means only queued here; an unknown state name is found and logged when the update ends.
    return true;
  }
  return PlayNow(p);
}

bool AnimatorStateMachine::PlayNow(const PendingPlay& p) {
  int li = p.layer;
  if (li < 0) {
    for (size_t i = 0; i < controller_->layers.size() && li < 0; ++i)
      if (controller_->StateIndex(static_cast<int>(i), p.state) >= 0) li = static_cast<int>(i);
  }
  const int si = controller_->StateIndex(li, p.state);
  if (si < 0) {
    Log::Warning("Animator: no state named '" + p.state + "' to play");
    return false;
  }
  Layer& l = layers_[static_cast<size_t>(li)];
  // The requested time is ignored in this case, so the state does not restart.
  if (l.current == si && l.next < 0) return true;
  const int old = l.current, oldNext = l.next;
  l.current = si;
  l.time = l.previousTime = p.time;
  l.next = -1;
  l.elapsed = l.duration = 0;
  Notify(li, old, kExit);
  // A state being faded in has already been entered, so it is owed an exit. Playing C during a
  // fade from A to B gives exit A, exit B, enter C.
  Notify(li, oldNext, kExit);
  Notify(li, si, kEnter);
  return true;
}

// Scans by name on each call; frequent callers can keep the index from ParameterId. Without a
// controller it returns -1 and logs nothing.
int AnimatorStateMachine::Param(std::string_view name, ParameterType type) const {
  if (!controller_) return -1;
  for (size_t i = 0; i < controller_->parameters.size(); ++i) {
    const ParameterDef& p = controller_->parameters[i];
    if (p.name == name) {
      // A name of another type counts as missing: it takes the same warning and -1 as an unknown
      // one.
      if (p.type != type) break;
      return static_cast<int>(i);
    }
  }
  WarnUnknown(name);
  return -1;
}

void AnimatorStateMachine::SetBool(std::string_view n, bool v) {
  if (int i = Param(n, ParameterType::Bool); i >= 0) values_[static_cast<size_t>(i)] = v ? 1.0f : 0.0f;
}
void AnimatorStateMachine::SetInteger(std::string_view n, int v) {
  if (int i = Param(n, ParameterType::Int); i >= 0) values_[static_cast<size_t>(i)] = static_cast<float>(v);
}
void AnimatorStateMachine::SetFloat(std::string_view n, float v) {
  if (int i = Param(n, ParameterType::Float); i >= 0) values_[static_cast<size_t>(i)] = v;
}
// Stays set across updates until a transition that tests it starts or ResetTrigger clears it.
void AnimatorStateMachine::SetTrigger(std::string_view n) {
  if (int i = Param(n, ParameterType::Trigger); i >= 0) values_[static_cast<size_t>(i)] = 1;
}
void AnimatorStateMachine::ResetTrigger(std::string_view n) {
  if (int i = Param(n, ParameterType::Trigger); i >= 0) values_[static_cast<size_t>(i)] = 0;
}
bool AnimatorStateMachine::GetBool(std::string_view n) const {
  const int i = Param(n, ParameterType::Bool);
  return i >= 0 && values_[static_cast<size_t>(i)] != 0;
}
int AnimatorStateMachine::GetInteger(std::string_view n) const {
  const int i = Param(n, ParameterType::Int);
  return i >= 0 ? static_cast<int>(values_[static_cast<size_t>(i)]) : 0;
}
float AnimatorStateMachine::GetFloat(std::string_view n) const {
  const int i = Param(n, ParameterType::Float);
  return i >= 0 ? values_[static_cast<size_t>(i)] : 0.0f;
}
// Ignores the type, so true does not mean that a particular typed getter will find the parameter.
bool AnimatorStateMachine::HasParameter(std::string_view n) const {
  return controller_ && controller_->ParameterIndex(std::string(n)) >= 0;
}

int AnimatorStateMachine::LayerIndex(std::string_view name) const {
  return controller_ ? controller_->LayerIndex(std::string(name)) : -1;
}

std::string AnimatorStateMachine::CurrentStateName(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return "";
  const StateDef* s = State(layer, layers_[static_cast<size_t>(layer)].current);
  return s ? s->name : "";
}

std::string AnimatorStateMachine::CurrentClipName(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return "";
  return ClipName(layer, layers_[static_cast<size_t>(layer)].current);
}

std::string AnimatorStateMachine::NextClipName(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return "";
  return ClipName(layer, layers_[static_cast<size_t>(layer)].next);
}

bool AnimatorStateMachine::IsInTransition(int layer) const {
  return layer >= 0 && layer < static_cast<int>(layers_.size()) && layers_[static_cast<size_t>(layer)].next >= 0;
}

// Also 0 in the frame a transition starts, so use IsInTransition to tell the two cases apart.
float AnimatorStateMachine::TransitionNormalizedTime(int layer) const {
  if (!IsInTransition(layer)) return 0;
  const Layer& l = layers_[static_cast<size_t>(layer)];
  return l.duration > 0 ? std::min(l.elapsed / l.duration, 1.0f) : 0.0f;
}

// Not wrapped or clamped, unlike the time from Playback: 2.5 is halfway through the third loop,
// and a state that does not loop runs on past 1.
float AnimatorStateMachine::CurrentStateNormalizedTime(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return 0;
  return layers_[static_cast<size_t>(layer)].time;
}

}  // namespace engine::anim
