#pragma once
// On each map's scene object: switches on its extra objects the first time
// the map becomes active.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace game {

class GameMap : public engine::Component {
 public:
  std::string mapId;  // author-set; nothing reads it
  std::vector<engine::Handle<engine::GameObject>> turnOnIfEnabled;

  void OnEnable() override;

 private:
  bool turnedOn_ = false;
};

}  // namespace game
