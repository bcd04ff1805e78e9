#pragma once
// An animation controller as data: parameters, and layers of states joined by
// transitions. There are no meshes: a state names a clip and its length, and
// the machine only keeps time, so presentation code can ask which clip plays
// and how far a transition has gone. Read from content/anim/*.json by
// AnimationLoader.
#include <map>
#include <string>
#include <vector>

namespace engine::anim {

enum class ParameterType { Bool, Int, Float, Trigger };

struct ParameterDef {
  std::string name;
  ParameterType type = ParameterType::Bool;
  float defaultValue = 0;  // bools and triggers: 0 or 1
};

// "if"/"ifNot" for bools and triggers; "greater"/"less" for numbers;
// "equals"/"notEqual" for integers.
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct Condition {
  int parameter = -1;  // index into AnimatorController::parameters
  ConditionMode mode = ConditionMode::If;
  float threshold = 0;
};

struct TransitionDef {
  int to = -1;  // state index in the same layer
  std::vector<Condition> conditions;  // all must hold
  float duration = 0.1f;  // seconds of cross-fade; 0 switches at once
  bool hasExitTime = false;
  float exitTime = 1;  // normalised time of the source state
  float offset = 0;    // normalised time at which the target starts
  bool canTransitionToSelf = false;  // any-state transitions only
};

struct StateDef {
  std::string name;
  std::string clip;
  float length = 1;  // seconds at speed 1
  bool loop = true;
  float speed = 1;
  int speedParameter = -1;  // a float parameter multiplying speed, or -1
  std::vector<std::string> behaviours;  // state behaviour type names
  std::vector<TransitionDef> transitions;
};

struct LayerDef {
  std::string name;
  float weight = 1;
  int defaultState = 0;
  std::vector<StateDef> states;
  std::vector<TransitionDef> anyState;  // checked before the current state's own
};

struct AnimatorController {
  std::string name;
  std::string file;
  std::vector<ParameterDef> parameters;
  std::vector<LayerDef> layers;

  int ParameterIndex(const std::string& name) const;
  int LayerIndex(const std::string& name) const;
  int StateIndex(int layer, const std::string& name) const;
};

// A clip that replaces another one while an override set is applied.
struct ClipOverride {
  std::string clip;
  float length = 1;
};

// Per-gun replacement of clips by name (a gun's animation set).
struct AnimatorOverrideSet {
  std::string name;
  std::string controller;  // the controller it is made for
  std::map<std::string, ClipOverride> clips;  // original clip name -> replacement
};

}  // namespace engine::anim
