/*
 * Turns the colliders a sensor found into a list of object handles ordered by distance, and tests
 * hierarchy membership by walking up the parents. Distance runs to the centre of a collider's
 * bounds and is compared squared, which gives the same order without a square root.
 */
#include "engine/sensors/SensorOrder.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace engine::sensors_internal {

std::vector<Handle<GameObject>> NearestObjects(const Vec3& from, const std::vector<Collider*>& colliders) {
  NearestScratch scratch;
  std::vector<Handle<GameObject>> out;
  NearestObjects(from, colliders, scratch, out);
  return out;
}

void NearestObjects(const Vec3& from, const std::vector<Collider*>& colliders, NearestScratch& scratch,
                    std::vector<Handle<GameObject>>& out) {
  using Item = NearestScratch::Item;
  std::vector<Item>& items = scratch.items;
  items.clear();
  for (Collider* c : colliders) {
    const Vec3 d = c->bounds().center() - from;
    items.push_back({glm::dot(d, d), c->id(), &c->gameObject()});
  }
  std::sort(items.begin(), items.end(),
            [](const Item& a, const Item& b) { return a.d2 != b.d2 ? a.d2 < b.d2 : a.id < b.id; });
  out.clear();
  // The items are sorted by now, so an object takes the place of its nearest collider: A at 2, B
  // at 3 and A again at 5 give A, B.
  for (const Item& i : items) {
    if (std::any_of(out.begin(), out.end(), [&](const Handle<GameObject>& h) { return h.get() == i.object; })) continue;
    out.emplace_back(i.object);
  }
}

// A null root matches nothing, which lets LineOfSightSensor pass null to turn its own-hierarchy
// filter off.
bool InHierarchy(const Transform& t, const Transform* root) {
  if (!root) return false;
  for (const Transform* p = &t; p; p = p->parent())
    if (p == root) return true;
  return false;
}

}  // namespace engine::sensors_internal
