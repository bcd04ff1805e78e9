#pragma once
// The player's input actions as the networked player reads them ("Suicide").
// The input layer implements it on a component of the registry's object.
#include <string_view>

namespace game {

class ActionSource {
 public:
  virtual ~ActionSource() = default;
  virtual bool WasPressedThisFrame(std::string_view action) const = 0;
};

}  // namespace game
