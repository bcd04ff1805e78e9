/*
 * Casts one ray per foot, fits a plane to the four hit points and turns it into a position,
 * rotation and slope. Corners, hits and feet share one index order, front-left, front-right,
 * rear-left, rear-right, and the averaging depends on it. A pose is filled in even when a foot
 * finds nothing; grounded tells the two cases apart.
 */
#include "engine/physics/GroundProbe.h"

#include <cmath>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

GroundPose GroundProbe::Fit(PhysicsWorld& physics, const Vec3& base, float yaw, const GroundProbeSettings& s,
                            const Transform* ignore) {
  const Quat heading = math::Euler(0, yaw, 0);
  const Vec3 fwd = heading * math::kForward;
  const Vec3 right = heading * math::kRight;
  const Vec3 corners[4] = {fwd * s.halfLength - right * s.halfWidth, fwd * s.halfLength + right * s.halfWidth,
                           -fwd * s.halfLength - right * s.halfWidth, -fwd * s.halfLength + right * s.halfWidth};
  GroundPose pose;
  pose.grounded = true;
  Vec3 hits[4];
  for (int i = 0; i < 4; ++i) {
    RayQuery q;
    q.origin = base + corners[i] + math::kUp * s.castHeight;
    q.direction = -math::kUp;
    q.maxDistance = s.castHeight + s.castDepth;
    q.mask = s.mask;
    q.ignoreHierarchy = ignore;
    RaycastHit h;
    if (physics.Raycast(q, &h)) {
      hits[i] = h.point;
    } else {
      pose.grounded = false;
      // A foot without a hit counts as standing at the ray's lower end, so a plane can still be
      // fitted.
      hits[i] = base + corners[i] - math::kUp * s.castDepth;
    }
    pose.feet[i] = hits[i].y;
  }
  // The plane through the four feet: forward from the rear pair's middle to
  // the front pair's, right from the left pair's to the right pair's.
  const Vec3 front = (hits[0] + hits[1]) * 0.5f, rear = (hits[2] + hits[3]) * 0.5f;
  const Vec3 left = (hits[0] + hits[2]) * 0.5f, rightMid = (hits[1] + hits[3]) * 0.5f;
  const Vec3 along = math::Normalized(front - rear);
  const Vec3 across = math::Normalized(rightMid - left);
  Vec3 up = math::Normalized(glm::cross(along, across));
  if (up.y < 0) up = -up;
  if (up.y <= 0.0001f) up = math::kUp;
  pose.normal = up;
  // Front feet at 1, rear feet at 0 and halfLength 2.5 rise 1 over 5, a slope of about 11.3
  // degrees. The clamp keeps rounding from pushing acos out of its domain.
  pose.slope = std::acos(math::Clamp(up.y, -1.0f, 1.0f)) * math::kRad2Deg;
  // Keep the heading's forward, projected onto the fitted plane.
  Vec3 f = fwd - up * glm::dot(fwd, up);
  if (math::Magnitude(f) < 0.0001f) f = along;
  pose.rotation = math::LookRotation(math::Normalized(f), up);
  pose.position = Vec3(base.x, (hits[0].y + hits[1].y + hits[2].y + hits[3].y) * 0.25f, base.z);
  return pose;
}

}  // namespace engine
