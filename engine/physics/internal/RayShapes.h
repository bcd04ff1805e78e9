#pragma once
// Exact ray tests against boxes, spheres and capsules in their own space.
// Bullet tests these by iterative convex casts; the closed forms are
// several times cheaper and exact. A ray starting inside a shape does not
// hit it (as with Bullet).
#include <btBulletDynamicsCommon.h>

namespace engine::physics_internal {

// Fraction t in [0, maxT] of the ray from + t * (to - from), and the
// outward normal there, for the first entry into the shape.
bool RayBox(const btVector3& from, const btVector3& to, const btVector3& half, btScalar maxT, btScalar* t,
            btVector3* normal);
bool RaySphere(const btVector3& from, const btVector3& to, btScalar radius, btScalar maxT, btScalar* t,
               btVector3* normal);
// Capsule along axis (0 x, 1 y, 2 z) with cylinder half height hh.
bool RayCapsule(const btVector3& from, const btVector3& to, int axis, btScalar radius, btScalar hh, btScalar maxT,
                btScalar* t, btVector3* normal);

struct OwnedShape;
// A heightfield grid walked cell by cell along the ray, stopping at the
// first cell with a hit (Bullet's own walk visits every cell to the end).
// `from`/`to` in the shape's local space.
bool RayHeightGrid(const btVector3& from, const btVector3& to, const OwnedShape& grid, btScalar maxT, btScalar* t,
                   btVector3* normal);

// The ray test of one collision object: closed forms where they exist,
// Bullet's own test otherwise. Reports to the callback like Bullet does.
void RayTestObject(const btVector3& from, const btVector3& to, const btCollisionObject* object,
                   btCollisionWorld::RayResultCallback& callback);

}  // namespace engine::physics_internal
