#pragma once
// Decides which Bullet pairs are worth a narrow-phase test: the layers'
// collision matrix, nothing within one body, and only pairs where something
// can happen (a moving body or a trigger is involved).
#include <btBulletDynamicsCommon.h>

namespace engine::physics_internal {

struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

}  // namespace engine::physics_internal
