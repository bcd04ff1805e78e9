/*
 * Runs cheap flag tests on the two proxies of an overlapping pair before it asks the layer matrix.
 */
#include "engine/physics/internal/PairFilter.h"

#include "engine/core/Layers.h"
#include "engine/physics/internal/Proxy.h"
#include "engine/physics/internal/QueryCallbacks.h"

namespace engine::physics_internal {
namespace {

bool Moves(const Proxy& p) { return p.moves; }


}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  Proxy* a = ProxyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
  Proxy* b = ProxyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
  if (!a || !b) return true;
  if (a->queriesOnly || b->queriesOnly) return false;
  if (a->trigger && b->trigger) return false;
  // Two kinematic bodies are dropped here, while a trigger passes even if nothing moves.
  if (!a->trigger && !b->trigger && !Moves(*a) && !Moves(*b)) return false;
  // The null test keeps two colliders without a body from counting as parts of the same one.
  if (a->body && a->body == b->body) return false;
  return Layers::Collide(a->layer, b->layer);
}

}  // namespace engine::physics_internal
