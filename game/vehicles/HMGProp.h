#pragma once
// A mounted machine gun placed in a map. Its first child is its own gun
// model, hidden while a soldier mans it.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace game {

class HMGProp : public engine::Component {
 public:
  static constexpr float kReach = 3.5f;

  // The presentation of the soldier manning it (a SoldierAnimator, which
  // sits on a higher floor and sets this).
  engine::Handle<engine::Component> occupant;
  engine::Handle<engine::GameObject> equipPoint;  // where a soldier stands to use it

  // Whether the soldier presentation may man it: nobody else does.
  bool IsFreeFor(const engine::Component* soldier) const {
    const engine::Component* o = occupant.get();
    return !o || o == soldier;
  }
  // The own gun model (first child), or nullptr.
  engine::GameObject* GunModel() const;
  void OnUpdate() override;
};

}  // namespace game
