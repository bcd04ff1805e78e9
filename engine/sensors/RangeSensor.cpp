/*
 * Pulse does the sensing: one sphere overlap query, less the sensor's own hierarchy, sorted into
 * handles that the query methods read. OnEnable pulses at once and OnUpdate repeats it when the
 * interval has passed. Between pulses the list can still name objects that have left the sphere,
 * but not ones that no longer exist.
 */
#include "engine/sensors/RangeSensor.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/sensors/SensorOrder.h"

namespace engine {

std::vector<GameObject*> RangeSensor::Detected() const {
  std::vector<GameObject*> out;
  if (!isActiveAndEnabled()) return out;
  for (const auto& h : detected_)
    if (GameObject* o = h.get()) out.push_back(o);
  return out;
}

bool RangeSensor::IsDetected(const GameObject& object) const {
  if (!isActiveAndEnabled()) return false;
  for (const auto& h : detected_)
    if (h.get() == &object) return true;
  return false;
}

// List and timer are reset first, so with no physics world or no positive radius the sensor
// reports nothing and waits a full interval before trying again.
void RangeSensor::Pulse() {
  detected_.clear();
  sinceRefresh_ = 0;
  PhysicsWorld* physics = PhysicsWorld::Of(world());
  if (!physics || !(radius > 0)) return;
  const Vec3 centre = transform().position();
  std::vector<Collider*> found = physics->OverlapSphere(centre, radius, detectsOnLayers);
  if (ignoreOwnHierarchy) {
    Transform* root = transform().root();
    std::erase_if(found, [&](Collider* c) { return sensors_internal::InHierarchy(c->transform(), root); });
  }
  detected_ = sensors_internal::NearestObjects(centre, found);
}

void RangeSensor::OnEnable() { Pulse(); }

void RangeSensor::OnDisable() { detected_.clear(); }

void RangeSensor::OnUpdate() {
  sinceRefresh_ += world().time().deltaTime;
  // Time beyond the interval is dropped, not carried over: at 0.1 s with frames of 0.04 s, pulses
  // come every third frame, 0.12 s apart.
  if (sinceRefresh_ >= refreshInterval) Pulse();
}

}  // namespace engine
