#pragma once
// A closest-hit walk of a broad-phase tree along a ray. Bullet's own walk
// visits every node the whole ray passes through; this one takes the nearer
// child first and skips whatever lies beyond the nearest hit found so far,
// so a long ray that stops at a wall costs about what a short one does.
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <vector>

namespace engine::physics_internal {

struct RayNode {
  const btDbvtNode* node;
  btScalar entry;  // distance along the ray where it enters the node's box
};

// `from`, the inverse of the unit direction and its signs describe the ray;
// `reach()` is how far a hit still counts (it shrinks as hits are found) and
// `visit(leaf)` tests one leaf. `stack` is scratch space the caller keeps.
template <class Reach, class Visit>
void WalkRayNearestFirst(const btDbvt& tree, const btVector3& from, const btVector3& inverseDirection,
                         const unsigned int signs[3], Reach&& reach, Visit&& visit, std::vector<RayNode>& stack) {
  const btDbvtNode* root = tree.m_root;
  if (!root) return;
  auto enters = [&](const btDbvtNode* n, btScalar limit, btScalar* entry) {
    const btVector3 bounds[2] = {n->volume.Mins(), n->volume.Maxs()};
    btScalar tmin = 0;
    if (!btRayAabb2(from, inverseDirection, signs, bounds, tmin, 0, limit)) return false;
    *entry = std::max<btScalar>(tmin, 0);
    return true;
  };
  stack.clear();
  btScalar entry = 0;
  if (!enters(root, reach(), &entry)) return;
  stack.push_back({root, entry});
  while (!stack.empty()) {
    const RayNode top = stack.back();
    stack.pop_back();
    const btScalar limit = reach();
    if (top.entry > limit) continue;  // a nearer hit was found since it was pushed
    const btDbvtNode* n = top.node;
    if (n->isleaf()) {
      visit(n);
      continue;
    }
    btScalar e0 = 0, e1 = 0;
    const bool in0 = enters(n->childs[0], limit, &e0);
    const bool in1 = enters(n->childs[1], limit, &e1);
    // The nearer child goes on top, so it is walked first.
    if (in0 && in1) {
      if (e0 <= e1) {
        stack.push_back({n->childs[1], e1});
        stack.push_back({n->childs[0], e0});
      } else {
        stack.push_back({n->childs[0], e0});
        stack.push_back({n->childs[1], e1});
      }
    } else if (in0) {
      stack.push_back({n->childs[0], e0});
    } else if (in1) {
      stack.push_back({n->childs[1], e1});
    }
  }
}

}  // namespace engine::physics_internal
