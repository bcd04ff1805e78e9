#pragma once
// A binding of an action to a control, or a two-dimensional composite of
// four directions. `groups` names the control schemes the binding belongs to;
// a binding with no group works whatever scheme is current.
#include <string>
#include <vector>

#include "engine/input/ControlPath.h"

namespace engine::input {

enum class CompositeMode : int {
  DigitalNormalized = 0,  // diagonal scaled to length 1
  Digital = 1,            // each component -1, 0 or +1
  Analog = 2,             // parts combined as read, without normalisation
};

struct InputBinding {
  std::string name;                 // composites are named ("WASD")
  std::vector<std::string> groups;  // control schemes; empty: always active
  bool isComposite = false;
  std::vector<ControlPath> controls;  // a plain binding: one control
  CompositeMode mode = CompositeMode::DigitalNormalized;
  std::vector<ControlPath> up, down, left, right;  // composite parts (each may list several controls)

  bool InScheme(const std::string& scheme) const;
  ControlReading Read(const InputState& state) const;
};

}  // namespace engine::input
