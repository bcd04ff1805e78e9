#pragma once
// Orders what a sensor found: nearest first, each object once, ties broken
// by collider id so the order never depends on memory layout.
#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MathTypes.h"

namespace engine {

class Collider;
class GameObject;
class Transform;

namespace sensors_internal {

std::vector<Handle<GameObject>> NearestObjects(const Vec3& from, const std::vector<Collider*>& colliders);
// The same into `out` (cleared first); `scratch` keeps its capacity between
// calls, so a sensor that publishes every frame does not allocate.
struct NearestScratch {
  struct Item {
    float d2;
    std::uint64_t id;
    GameObject* object;
  };
  std::vector<Item> items;
};
void NearestObjects(const Vec3& from, const std::vector<Collider*>& colliders, NearestScratch& scratch,
                    std::vector<Handle<GameObject>>& out);
// Whether t is `root` or lies below it.
bool InHierarchy(const Transform& t, const Transform* root);

}  // namespace sensors_internal
}  // namespace engine
