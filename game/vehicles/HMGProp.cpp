/*
 * Releases the gun once its occupant is more than kReach away; the model is shown again by the
 * next update that starts with no occupant.
 */
#include "game/vehicles/HMGProp.h"

#include "engine/core/Transform.h"

namespace game {

engine::GameObject* HMGProp::GunModel() const {
  engine::Transform* first = transform().GetChild(0);
  return first ? &first->gameObject() : nullptr;
}

void HMGProp::OnUpdate() {
  if (engine::Component* o = occupant.get()) {
    if (engine::math::Distance(o->transform().position(), transform().position()) > kReach) occupant.reset();
    return;
  }
  if (engine::GameObject* model = GunModel(); model && !model->activeSelf()) model->SetActive(true);
}

}  // namespace game
