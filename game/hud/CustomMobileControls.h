#pragma once
// The positions of the movable touch controls: restored from the player
// data store when the panel starts ("resetMobile" 1 and "mobileui<i>x/y"),
// and, in the menu's layout editor, dragged with the pointer and stored every
// frame. Control 1 moves only on the left half of the screen, control 2 only
// on the right half.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace engine {
class Transform;
namespace input {
class InputSystem;
}
}  // namespace engine

namespace game {

class CustomMobileControls : public engine::Component {
 public:
  bool isEditable = false;
  std::vector<engine::Transform*> objects;
  engine::Vec2 dragOffset{0, 0};
  std::int32_t dragObject = -1;
  // The pointer (editor only).
  engine::input::InputSystem* input = nullptr;

  static CustomMobileControls* instance(const engine::World& world);

  // The menu's reset: the default layout again, stored from now on.
  void ResetDefault();

  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void Store();
  std::vector<engine::Vec2> defaults_;
};

}  // namespace game
