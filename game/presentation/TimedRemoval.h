#pragma once
// Removes its object a fixed number of seconds after it first becomes active
// (impact effects, explosions, wrecks: the number is set on the template).
#include "engine/core/Component.h"

namespace game {

class TimedRemoval : public engine::Component {
 public:
  float seconds = 2;
  void OnStart() override;
};

}  // namespace game
