#pragma once
// Raycast suspension for a body that rests on the ground through feet (a
// tank's track ends, a plane's wheels): four rays straight down at the
// corners of a rectangle around a base point give the ground's height and
// tilt there. The body stands on the plane fitted through the four hits, so
// it follows terrain and ramps without ever tipping over.
//
//   GroundPose g = GroundProbe::Fit(physics, base, yaw, settings, &transform());
//   if (g.grounded && g.slope < 35) transform().SetPositionAndRotation(g.position, g.rotation);
#include "engine/core/Layers.h"
#include "engine/core/MathTypes.h"

namespace engine {

class PhysicsWorld;
class Transform;

struct GroundProbeSettings {
  float halfWidth = 1.5f;   // metres from the centre line to each foot
  float halfLength = 2.5f;  // metres from the centre to the front and rear feet
  float castHeight = 2;     // the rays start this far above the base point
  float castDepth = 3;      // and reach this far below it
  LayerMask mask = Layers::kAll;
};

struct GroundPose {
  bool grounded = false;  // every foot found ground
  Vec3 position{0};       // the base point on the fitted ground
  Quat rotation{1, 0, 0, 0};  // the heading, tilted onto the fitted ground
  Vec3 normal{0, 1, 0};
  float slope = 0;  // degrees between the fitted ground and level
  // Ground heights under the feet: front-left, front-right, rear-left, rear-right.
  float feet[4] = {0, 0, 0, 0};
};

class GroundProbe {
 public:
  // `yaw` is the heading in degrees; colliders inside `ignore` (the body's
  // own) are passed through.
  static GroundPose Fit(PhysicsWorld& physics, const Vec3& base, float yaw, const GroundProbeSettings& settings,
                        const Transform* ignore);
};

}  // namespace engine
