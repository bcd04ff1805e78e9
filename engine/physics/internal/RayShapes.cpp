/*
 * Finds where a ray first enters a shape, as a fraction of the way from its start to its end.
 * RayTestObject moves the ray into the object's space, picks the test for its shape type and hands
 * the hit to the callback with a world-space normal. The callback's closest fraction goes in as
 * maxT, so hits beyond one already accepted are dropped early. The outputs t and normal are
 * meaningful only after a test returns true.
 */
#include "engine/physics/internal/RayShapes.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/internal/Proxy.h"
#include "engine/physics/internal/QueryCallbacks.h"

namespace engine::physics_internal {

bool RayBox(const btVector3& from, const btVector3& to, const btVector3& half, btScalar maxT, btScalar* t,
            btVector3* normal) {
  const btVector3 d = to - from;
  btScalar tEnter = -BT_LARGE_FLOAT, tExit = BT_LARGE_FLOAT;
  int axis = -1;
  btScalar sign = 0;
  for (int i = 0; i < 3; ++i) {
    // Parallel to this slab: the division is avoided, and the ray misses unless it starts between
    // the faces.
    if (std::abs(d[i]) < btScalar(1e-12)) {
      if (from[i] < -half[i] || from[i] > half[i]) return false;
      continue;
    }
    const btScalar inv = btScalar(1) / d[i];
    btScalar t0 = (-half[i] - from[i]) * inv, t1 = (half[i] - from[i]) * inv;
    btScalar s = -1;  // entering through the -half face
    if (t0 > t1) {
      std::swap(t0, t1);
      s = 1;
    }
    if (t0 > tEnter) {
      tEnter = t0;
      axis = i;
      sign = s;
    }
    if (t1 < tExit) tExit = t1;
    if (tEnter > tExit) return false;
  }
  if (axis < 0 || tEnter < 0 || tEnter > maxT) return false;  // inside, or beyond the ray's end
  *t = tEnter;
  *normal = btVector3(0, 0, 0);
  (*normal)[axis] = sign;
  return true;
}

bool RaySphere(const btVector3& from, const btVector3& to, btScalar radius, btScalar maxT, btScalar* t,
               btVector3* normal) {
  const btVector3 d = to - from;
  const btScalar a = d.length2();
  const btScalar b = from.dot(d);
  const btScalar c = from.length2() - radius * radius;
  // A ray of no length is refused here too, before the division by a.
  if (c <= 0 || a <= 0) return false;  // starts inside
  // Quadratic with b halved, smaller root taken. From (-5,0,0) to (5,0,0) with radius 1: a 100, b
  // -50, c 24, disc 100, t 0.4.
  const btScalar disc = b * b - a * c;
  if (disc < 0) return false;
  const btScalar root = (-b - std::sqrt(disc)) / a;
  if (root < 0 || root > maxT) return false;
  *t = root;
  *normal = (from + d * root) / radius;
  return true;
}

bool RayCapsule(const btVector3& from, const btVector3& to, int axis, btScalar radius, btScalar hh, btScalar maxT,
                btScalar* t, btVector3* normal) {
  const btVector3 d = to - from;
  // Inside test first: distance from the segment of the axis.
  {
    btVector3 c(0, 0, 0);
    c[axis] = btClamped(from[axis], -hh, hh);
    if ((from - c).length2() <= radius * radius) return false;
  }
  bool found = false;
  btScalar best = maxT;
  btVector3 bestNormal;
  // The cylinder: the other two axes.
  const int u = (axis + 1) % 3, v = (axis + 2) % 3;
  const btScalar a = d[u] * d[u] + d[v] * d[v];
  // A ray along the axis cannot enter through the side, so only the caps are tested.
  if (a > btScalar(1e-12)) {
    const btScalar b = from[u] * d[u] + from[v] * d[v];
    const btScalar c = from[u] * from[u] + from[v] * from[v] - radius * radius;
    const btScalar disc = b * b - a * c;
    if (disc >= 0) {
      const btScalar root = (-b - std::sqrt(disc)) / a;
      const btScalar along = from[axis] + d[axis] * root;
      // Beyond the cylinder's ends the infinite cylinder is not the capsule's surface, so the hit
      // is left to the caps.
      if (root >= 0 && root <= best && along >= -hh && along <= hh) {
        found = true;
        best = root;
        const btVector3 p = from + d * root;
        bestNormal = btVector3(0, 0, 0);
        bestNormal[u] = p[u] / radius;
        bestNormal[v] = p[v] / radius;
      }
    }
  }
  // The two caps.
  for (btScalar end : {-hh, hh}) {
    btVector3 centre(0, 0, 0);
    centre[axis] = end;
    btScalar tc;
    btVector3 n;
    // Whole spheres will do for the caps: the inner half lies within the capsule, and a ray from
    // outside crosses the surface no later than it gets there. Passing best discards later hits.
    if (RaySphere(from - centre, to - centre, radius, best, &tc, &n) && (!found || tc < best)) {
      found = true;
      best = tc;
      bestNormal = n;
    }
  }
  if (!found) return false;
  *t = best;
  *normal = bestNormal;
  return true;
}

namespace {

// Double-sided ray-triangle test (as Bullet's triangle ray callback).
bool RayTriangle(const btVector3& o, const btVector3& d, const btVector3& a, const btVector3& b, const btVector3& c,
                 btScalar maxT, btScalar* t, btVector3* n) {
  const btVector3 e1 = b - a, e2 = c - a;
  const btVector3 p = d.cross(e2);
  const btScalar det = e1.dot(p);
  // Near zero when the ray is parallel to the plane or the triangle has no area; either sign
  // passes, which makes the test double-sided.
  if (std::abs(det) < btScalar(1e-12)) return false;
  const btScalar inv = 1 / det;
  const btVector3 s = o - a;
  const btScalar u = s.dot(p) * inv;
  if (u < 0 || u > 1) return false;
  const btVector3 q = s.cross(e1);
  const btScalar v = d.dot(q) * inv;
  if (v < 0 || u + v > 1) return false;
  const btScalar tt = e2.dot(q) * inv;
  if (tt < 0 || tt > maxT) return false;
  *t = tt;
  btVector3 nn = e1.cross(e2).normalized();
  if (nn.dot(d) > 0) nn = -nn;  // faces the ray's origin
  *n = nn;
  return true;
}

}  // namespace

bool RayHeightGrid(const btVector3& fromShape, const btVector3& toShape, const OwnedShape& g, btScalar maxT,
                   btScalar* t, btVector3* normal) {
  if (g.gridX < 2 || g.gridZ < 2) return false;
  const btVector3 o = fromShape - g.gridCorner;  // grid space: sample (i, j) at (i * cellX, h, j * cellZ)
  const btVector3 d = toShape - fromShape;
  const btScalar w = (g.gridX - 1) * g.cellX, l = (g.gridZ - 1) * g.cellZ;
  // Clip to the grid's columns.
  btScalar t0 = 0, t1 = maxT;
  for (int axis : {0, 2}) {
    const btScalar lo = 0, hi = axis == 0 ? w : l;
    if (std::abs(d[axis]) < btScalar(1e-12)) {
      if (o[axis] < lo || o[axis] > hi) return false;
      continue;
    }
    btScalar a = (lo - o[axis]) / d[axis], b = (hi - o[axis]) / d[axis];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  const float* h = g.floats.data();
  // Rows run along x: in a grid 4 wide, sample (1, 2) is floats[9].
  auto vertex = [&](int i, int j) {
    return btVector3(i * g.cellX, h[static_cast<size_t>(j) * g.gridX + i], j * g.cellZ);
  };
  const btVector3 start = o + d * t0;
  // A start on the far edge floors to one past the last cell: with 5 samples 2 apart, x = 8 gives
  // 4, clamped to 3.
  int i = std::clamp(static_cast<int>(std::floor(start.x() / g.cellX)), 0, g.gridX - 2);
  int j = std::clamp(static_cast<int>(std::floor(start.z() / g.cellZ)), 0, g.gridZ - 2);
  const int stepI = d.x() > 0 ? 1 : -1, stepJ = d.z() > 0 ? 1 : -1;
  const btScalar inf = BT_LARGE_FLOAT;
  // Ray fractions of the next cell border in x and z, measured from the ray's start and not from
  // t0. With o.x 1, d.x 10 and cells of 2, borders come at 0.1, then every 0.2.
  btScalar tMaxI = d.x() > 0 ? ((i + 1) * g.cellX - o.x()) / d.x() : d.x() < 0 ? (i * g.cellX - o.x()) / d.x() : inf;
  btScalar tMaxJ = d.z() > 0 ? ((j + 1) * g.cellZ - o.z()) / d.z() : d.z() < 0 ? (j * g.cellZ - o.z()) / d.z() : inf;
  const btScalar dI = d.x() != 0 ? g.cellX / std::abs(d.x()) : inf;
  const btScalar dJ = d.z() != 0 ? g.cellZ / std::abs(d.z()) : inf;
  for (;;) {
    const btVector3 a = vertex(i, j), b = vertex(i + 1, j), c = vertex(i, j + 1), e = vertex(i + 1, j + 1);
    btScalar best = maxT, tt;
    btVector3 n;
    bool hit = false;
    // The same diagonal as Bullet's triangulation: (i, j+1) to (i+1, j).
    if (RayTriangle(o, d, a, c, b, best, &tt, &n)) {
      hit = true;
      best = tt;
      *normal = n;
    }
    // Starts from the shortened best, so the nearer of the cell's two triangles wins.
    if (RayTriangle(o, d, b, c, e, best, &tt, &n)) {
      hit = true;
      best = tt;
      *normal = n;
    }
    if (hit) {
      *t = best;
      return true;
    }
    const btScalar next = std::min(tMaxI, tMaxJ);
    if (next > t1) return false;
    if (tMaxI < tMaxJ) {
      i += stepI;
      tMaxI += dI;
    } else {
      j += stepJ;
      tMaxJ += dJ;
    }
    if (i < 0 || j < 0 || i > g.gridX - 2 || j > g.gridZ - 2) return false;
  }
}

void RayTestObject(const btVector3& from, const btVector3& to, const btCollisionObject* object,
                   btCollisionWorld::RayResultCallback& callback) {
  const btCollisionShape* shape = object->getCollisionShape();
  const btTransform& world = object->getWorldTransform();
  const int type = shape->getShapeType();
  if (type == TERRAIN_SHAPE_PROXYTYPE) {
    Proxy* p = ProxyOf(object);
    if (p && !p->shapes.empty() && p->shapes[0].gridX >= 2) {
      const btTransform inv = world.inverse();
      btScalar t = 0;
      btVector3 n;
      if (RayHeightGrid(inv * from, inv * to, p->shapes[0], callback.m_closestHitFraction, &t, &n)) {
        btCollisionWorld::LocalRayResult result(object, nullptr, world.getBasis() * n, t);
        callback.addSingleResult(result, true);
      }
      return;
    }
  }
  // Compounds, meshes and the rest go to Bullet, which reports compound children with the index
  // ClosestRayCallback reads.
  if (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE && type != CAPSULE_SHAPE_PROXYTYPE) {
    btTransform fromT, toT;
    fromT.setIdentity();
    toT.setIdentity();
    fromT.setOrigin(from);
    toT.setOrigin(to);
    btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(object), shape, world, callback);
    return;
  }
  // A rigid transform keeps fractions along the ray, so the local t holds in world space as it is.
  const btTransform inv = world.inverse();
  const btVector3 lf = inv * from, lt = inv * to;
  const btScalar maxT = callback.m_closestHitFraction;
  btScalar t = 0;
  btVector3 n;
  bool hit = false;
  if (type == BOX_SHAPE_PROXYTYPE) {
    // btBoxShape stores its extents less the margin; this getter adds it back to give the full
    // box.
    hit = RayBox(lf, lt, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), maxT, &t, &n);
  } else if (type == SPHERE_SHAPE_PROXYTYPE) {
    hit = RaySphere(lf, lt, static_cast<const btSphereShape*>(shape)->getRadius(), maxT, &t, &n);
  } else {
    auto* cap = static_cast<const btCapsuleShape*>(shape);
    hit = RayCapsule(lf, lt, cap->getUpAxis(), cap->getRadius(), cap->getHalfHeight(), maxT, &t, &n);
  }
  if (!hit) return;
  // No shape info is passed, so ClosestRayCallback takes the proxy's first collider.
  btCollisionWorld::LocalRayResult result(object, nullptr, world.getBasis() * n, t);
  callback.addSingleResult(result, true);
}

}  // namespace engine::physics_internal
