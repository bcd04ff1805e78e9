#pragma once
// The dead-body dummy left where a soldier died: it takes the soldier's team
// look (or the juggernaut's), leans at a small random angle, and removes
// itself once its soldier is gone or alive again. The view draws it with the
// soldier's model in `bodyMaterial`, the helmet in `helmetMaterial`.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace game {

class SoldierAnimator;

class DeathRagdoll : public engine::Component {
 public:
  using ObjectRef = engine::Handle<engine::GameObject>;

  engine::Handle<SoldierAnimator> origin;
  ObjectRef mesh;
  ObjectRef helmetMesh;
  ObjectRef juggernautHelmet;
  ObjectRef cameraHold;
  ObjectRef stomach;
  std::int32_t team = 0;
  bool isJuggernaut = false;
  // The look the view applies: slots 1 to 3 of the body, and the helmet.
  std::string bodyMaterial, helmetMaterial;

  void OnStart() override;
  void OnUpdate() override;
  void UpdateJuggernautMaterial(const std::string& material);
};

}  // namespace game
