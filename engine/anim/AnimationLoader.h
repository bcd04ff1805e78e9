#pragma once
// Reads animation content: a controller file ({"name", "parameters",
// "layers"}) or an override set ({"name", "controller", "clips"}). Faults fail
// with a ContentError naming the file, the layer/state/transition and the field.
//
// Controller:
//   {"name": "Soldier",
//    "parameters": [{"name": "Running", "type": "bool"}, {"name": "WalkSpeed", "type": "float", "default": 0}],
//    "layers": [{"name": "Actions", "defaultState": "Idle",
//                "anyState": [{"to": "Melee", "duration": 0.1, "conditions": [{"parameter": "Meleeing", "mode": "if"}]}],
//                "states": [{"name": "Idle", "clip": "Rifle_Idle", "length": 2, "loop": true,
//                            "speed": 1, "speedParameter": "WalkSpeed", "behaviours": ["WalkSound"],
//                            "transitions": [{"to": "Run", "duration": 0.15, "exitTime": 0.9, "offset": 0,
//                                             "conditions": [{"parameter": "Running", "mode": "if"}]}]}]}]}
// Condition modes: "if", "ifNot" (bools, triggers), "greater", "less" (numbers), "equals", "notEqual" (integers).
// A transition without "exitTime" has no exit time; it then needs a condition.
//
// Override set:
//   {"name": "pistol", "controller": "Soldier", "clips": {"Rifle_Idle": {"clip": "Pistol_Idle", "length": 2}}}
//
// Clip set (keyframed poses; times in seconds, rotations as Euler degrees):
//   {"name": "SoldierClips",
//    "animations": [{"name": "Body_Walk", "length": 1, "loop": true,
//                    "tracks": [{"name": "LeftLeg", "keys": [{"time": 0, "rotation": [25, 0, 0]},
//                                                           {"time": 0.5, "position": [0, 0.9, 0], "rotation": [-25, 0, 0]}]}]}]}
// Each key sets a position, a rotation or both; key times rise strictly and
// lie within the clip's length.
#include <optional>
#include <string>
#include <string_view>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/content/ContentError.h"

namespace engine::anim {

class AnimationLoader {
 public:
  static std::optional<AnimatorController> ParseController(std::string_view json, const std::string& file,
                                                           content::ContentError* error);
  static std::optional<AnimatorOverrideSet> ParseOverrideSet(std::string_view json, const std::string& file,
                                                             content::ContentError* error);
  static std::optional<ClipSet> ParseClipSet(std::string_view json, const std::string& file,
                                             content::ContentError* error);
};

}  // namespace engine::anim
