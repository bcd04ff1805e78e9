#pragma once
// Orders what a sensor found: nearest first, each object once, ties broken
// by collider id so the order never depends on memory layout.
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MathTypes.h"

namespace engine {

class Collider;
class GameObject;
class Transform;

namespace sensors_internal {

std::vector<Handle<GameObject>> NearestObjects(const Vec3& from, const std::vector<Collider*>& colliders);
// Whether t is `root` or lies below it.
bool InHierarchy(const Transform& t, const Transform* root);

}  // namespace sensors_internal
}  // namespace engine
