/*
 * Checks raycasts and overlap queries: layer masks, nearest hits, compound bodies, hit points on
 * each kind of shape, and when moved transforms become visible to queries. Most tests place a few
 * shapes and cast along an axis, so that expected distances follow from centre minus half size.
 * One test instead compares hundreds of boxes with a plain search over all of them. Queries see
 * new colliders without a step, but a collider moved later needs a sync first, so the tests call
 * one between a move and the next ray.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace engine;
using physics_test::PhysicsFixture;

struct RaycastTest : PhysicsFixture {};

TEST_F(RaycastTest, MaskSkipsLayersAndReportsTheFirstColliderHit) {
  Box("glass", {0, 0, 2}, {4, 4, 0.2f}, "Ignore Raycast");
  Box("pool", {0, 0, 4}, {4, 4, 1}, "Water");
  Box("wall", {0, 0, 8}, {4, 4, 1});
  // A null object stands for an expected miss. Distances are to the near face: the glass is
  // centred at 2 and 0.2 thick, hence 1.9.
  struct Case {
    LayerMask mask;
    const char* object;
    float distance;
  } cases[] = {
      {Layers::kAll, "glass", 1.9f},
      {~Layers::Mask({"Ignore Raycast"}), "pool", 3.5f},
      {~Layers::Mask({"Ignore Raycast", "Water", "DeadBody"}), "wall", 7.5f},
      {Layers::Mask({"Players"}), nullptr, 0},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    bool got = physics.Raycast({0, 0, 0}, {0, 0, 1}, 100, &hit, c.mask);
    ASSERT_EQ(got, c.object != nullptr) << c.mask;
    if (!got) continue;
    EXPECT_EQ(hit.object->name(), c.object);
    // The hit names the collider as well as the object, and both must belong together.
    EXPECT_EQ(hit.collider, hit.object->GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    // The ray starts at z 0 and runs along +z, so the point's z equals the distance.
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
  }
  RaycastHit hit;
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 1.5f, &hit)) << "ray shorter than the first box";
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 0}, 100, &hit)) << "zero direction";
}

// The broad-phase walk skips what lies beyond the nearest hit so far: across
// a crowd of boxes in every tree (static, moving, queries only), each ray
// must still report the box that a test of every box finds nearest, also
// when cast in two parts over the two sets of colliders.
TEST_F(RaycastTest, NearestOfManyBoxesMatchesATestOfEveryBox) {
  std::mt19937 random(7);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  struct Placed {
    // The boxes are never turned, so these two corners describe each one exactly.
    Vec3 min, max;
    GameObject* object;
  };
  std::vector<Placed> boxes;
  for (int i = 0; i < 400; ++i) {
    const Vec3 centre(uniform(-30, 30), uniform(-30, 30), uniform(-30, 30));
    const Vec3 size(uniform(0.2f, 6), uniform(0.2f, 6), uniform(0.2f, 6));
    GameObject& o = Box("box" + std::to_string(i), centre, size);
    // Kinematic, so that neither gravity nor overlaps with other boxes move it away from the
    // bounds recorded below.
    if (i % 3 == 1) o.AddComponent<RigidBody>().isKinematic = true;
    if (i % 3 == 2) o.GetComponent<BoxCollider>()->queriesOnly = true;
    // Static geometry, as a map's: it sleeps, and the broad phase moves it
    // into its fixed tree after a few steps.
    if (i % 6 == 0) o.GetComponent<BoxCollider>()->isStatic = true;
    boxes.push_back({centre - size * 0.5f, centre + size * 0.5f, &o});
  }
  world.Step(0.02f);
  // Returns the distance at which the ray enters the box, 0 when it starts inside, or -1 for a
  // miss. Each axis narrows the range [near, far]. For a box from 2 to 3 on x and a ray along +x,
  // a start at 0 gives 2, while a start at 5 gives far = -2 and so a miss.
  auto entry = [](const Placed& b, const Vec3& from, const Vec3& dir) {
    float near = 0, far = 1e9f;
    for (int a = 0; a < 3; ++a) {
      // Parallel to this pair of faces: the ray is between them all along or not at all, and
      // dividing would blow up.
      if (std::abs(dir[a]) < 1e-9f) {
        if (from[a] < b.min[a] || from[a] > b.max[a]) return -1.0f;
        continue;
      }
      float t0 = (b.min[a] - from[a]) / dir[a], t1 = (b.max[a] - from[a]) / dir[a];
      // A negative direction meets the max face first.
      if (t0 > t1) std::swap(t0, t1);
      near = std::max(near, t0);
      far = std::min(far, t1);
    }
    return near <= far ? near : -1.0f;
  };
  int hits = 0;
  // An ASSERT inside leaves only this lambda, so the second call below runs even when the first
  // one fails.
  auto castRays = [&] {
    for (int r = 0; r < 600; ++r) {
      Vec3 from(uniform(-40, 40), uniform(-40, 40), uniform(-40, 40));
      const Vec3 dir = math::Normalized(Vec3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)));
      bool inside = false;
      // With a zero direction all three axes take the parallel branch, so entry becomes a plain
      // test of whether the point is inside.
      for (const Placed& b : boxes) inside = inside || entry(b, from, Vec3(0)) == 0;
      // Physics reports no hit on a box the ray starts in, while entry gives 0, so the two could
      // not be compared.
      if (inside) continue;
      // Equal to the ray's length, so boxes beyond its end are not counted.
      float best = 150;
      const Placed* nearest = nullptr;
      for (const Placed& b : boxes) {
        const float t = entry(b, from, dir);
        if (t >= 0 && t < best) best = t, nearest = &b;
      }
      RaycastHit hit;
      const bool got = physics.Raycast(from, dir, 150, &hit);
      ASSERT_EQ(got, nearest != nullptr) << "ray " << r;
      // The same ray in two parts, past the colliders for queries only and
      // then over those alone up to the first part's hit: the second part's
      // hit, or else the first's, is the hit of the whole ray.
      RayQuery part;
      part.origin = from;
      part.direction = dir;
      part.maxDistance = 150;
      part.colliders = QueryColliders::NotQueriesOnly;
      RaycastHit solid, zone;
      const bool gotSolid = physics.Raycast(part, &solid);
      part.colliders = QueryColliders::QueriesOnly;
      // Only the search limit shrinks; maxDistance stays 150 in both parts, as the distances are
      // compared for exact equality below.
      part.within = gotSolid ? solid.distance : 150;
      const bool gotZone = physics.Raycast(part, &zone);
      ASSERT_EQ(gotSolid || gotZone, got) << "ray " << r;
      EXPECT_TRUE(!gotSolid || !solid.collider->queriesOnly) << "ray " << r;
      EXPECT_TRUE(!gotZone || zone.collider->queriesOnly) << "ray " << r;
      if (!got) continue;
      // The second part looked no further than the first part's hit, so a hit there takes
      // precedence.
      const RaycastHit& split = gotZone ? zone : solid;
      EXPECT_EQ(split.collider, hit.collider) << "ray " << r;
      EXPECT_EQ(split.distance, hit.distance) << "ray " << r;
      ++hits;
      // The box hit is the nearest, or one as near (Bullet's boxes answer a
      // few millimetres off the exact faces at this range).
      const auto found = std::find_if(boxes.begin(), boxes.end(), [&](const Placed& b) { return b.object == hit.object; });
      ASSERT_NE(found, boxes.end());
      // Compares distances, not identity, because overlapping boxes can have faces at nearly the
      // same place. nearest is not null here, since got was checked against it above.
      EXPECT_LT(entry(*found, from, dir) - best, 1e-3f) << "ray " << r << " hit " << hit.object->name() << ", nearest "
                                                        << nearest->object->name();
      EXPECT_NEAR(hit.distance, best, 0.02f);
    }
  };
  castRays();
  // Again once the static boxes have settled into the broad phase's fixed
  // tree, which is then rebuilt whole.
  Run(0.2f);
  // Continues the same random sequence, so this pass casts new rays at the same boxes.
  castRays();
  // Guards against a run in which nearly every ray was skipped or missed and the checks above
  // proved little.
  EXPECT_GT(hits, 200);
}

// The hull spans y -0.5 to 0.5, the turret 0.6 to 1.4 and the hitbox 1.7 to 2.3, so a ray's height
// picks the part it meets.
TEST_F(RaycastTest, CompoundBodyReportsTheChildColliderAndItsBody) {
  auto& tank = world.CreateObject("tank");
  tank.transform().SetPosition({0, 0, 10});
  auto& body = tank.AddComponent<RigidBody>();
  body.isKinematic = true;
  tank.AddComponent<BoxCollider>().size = {3, 1, 5};
  auto& turret = world.CreateObject("turret", &tank);
  turret.transform().SetLocalPosition({0, 1, 0});
  auto& turretBox = turret.AddComponent<BoxCollider>();
  turretBox.size = {1.5f, 0.8f, 1.5f};
  auto& hitbox = world.CreateObject("hitbox", &tank);  // another layer: a part of its own
  hitbox.SetLayer(Layers::Index("Ignore Raycast"));
  hitbox.transform().SetLocalPosition({0, 2, 0});
  hitbox.AddComponent<SphereCollider>().radius = 0.3f;
  world.Step(0.02f);

  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 1, 0}, {0, 0, 1}, 100, &hit));
  EXPECT_EQ(hit.collider, &turretBox);
  EXPECT_EQ(hit.object, &turret);
  EXPECT_EQ(hit.rigidbody, &body);
  // The turret's front is half its depth before the centre: 10 - 0.75.
  EXPECT_NEAR(hit.distance, 9.25f, 1e-3f);

  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 100, &hit));
  EXPECT_EQ(hit.object, &tank);

  // Masking out the hull's layer skips every part of the body on it.
  EXPECT_FALSE(physics.Raycast({0, 1, 0}, {0, 0, 1}, 100, &hit, ~Layers::Mask({"Default"})));
  ASSERT_TRUE(physics.Raycast({0, 2, 0}, {0, 0, 1}, 100, &hit, Layers::Mask({"Ignore Raycast"})));
  EXPECT_EQ(hit.object, &hitbox);
  EXPECT_EQ(hit.rigidbody, &body);

  // The turret turns with its transform.
  turret.transform().SetLocalPosition({5, 1, 0});
  // No step runs after the move, so the sync is what carries the child's new place into the body's
  // shape.
  physics.SyncTransforms();
  EXPECT_FALSE(physics.Raycast({0, 1, 0}, {0, 0, 1}, 100, &hit)) << "the turret moved out of the ray";
  ASSERT_TRUE(physics.Raycast({5, 1, 0}, {0, 0, 1}, 100, &hit));
  EXPECT_EQ(hit.object, &turret);

  // Passing through one's own hierarchy.
  RayQuery q;
  q.origin = {0, 0, 0};
  q.direction = {0, 0, 1};
  // The same ray hit the hull above. Ignoring the root's transform drops the root and everything
  // below it, which leaves nothing to hit.
  q.ignoreHierarchy = &tank.transform();
  EXPECT_FALSE(physics.Raycast(q, &hit));
}

TEST_F(RaycastTest, ShapesAnswerAtTheirSurfaces) {
  auto& soldier = world.CreateObject("soldier");
  soldier.transform().SetPosition({0, 1, 5});
  auto& cap = soldier.AddComponent<CapsuleCollider>();
  cap.radius = 0.4f;
  cap.height = 1.8f;
  auto& ball = world.CreateObject("ball");
  ball.transform().SetPosition({3, 0, 5});
  ball.transform().SetLocalScale({2, 2, 2});
  ball.AddComponent<SphereCollider>().radius = 0.5f;
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 1, 0}, {0, 0, 1}, 100, &hit));
  // The side of the capsule faces the ray: 5 - 0.4.
  EXPECT_NEAR(hit.distance, 4.6f, 3e-3f);  // Bullet's capsule is about a millimetre off
  ASSERT_TRUE(physics.Raycast({0, 3, 5}, {0, -1, 0}, 100, &hit));
  // The height includes both round ends, so the top is at 1 + 0.9.
  EXPECT_NEAR(hit.point.y, 1.9f, 3e-3f) << "the cap top is at centre + height / 2";
  ASSERT_TRUE(physics.Raycast({3, 0, 0}, {0, 0, 1}, 100, &hit));
  EXPECT_NEAR(hit.distance, 4.0f, 1e-3f) << "scale doubles the radius";
  auto& diamond = Box("diamond", {0, 10, 20}, {2, 2, 2});
  diamond.transform().SetEulerAngles({0, 45, 0});
  ASSERT_TRUE(physics.Raycast({0, 10, 0}, {0, 0, 1}, 100, &hit));
  // Turned by 45 degrees, a square of half side 1 points a corner at the ray, sqrt(2) from the
  // centre.
  EXPECT_NEAR(hit.distance, 20 - std::sqrt(2.0f), 1e-3f) << "a corner of the turned box";
  // Off to the side by 0.5, the ray meets a flat face and not the edge, where the normal would be
  // ambiguous.
  ASSERT_TRUE(physics.Raycast({0.5f, 10, 0}, {0, 0, 1}, 100, &hit));
  EXPECT_NEAR(hit.normal.x, std::sqrt(0.5f), 1e-3f) << "the face turned toward +x";
  EXPECT_NEAR(hit.normal.z, -std::sqrt(0.5f), 1e-3f);
  EXPECT_FALSE(physics.Raycast({0, 10, 20}, {0, 0, 1}, 100, &hit)) << "from inside, nothing is hit";
}

TEST_F(RaycastTest, MeshCollidersAndUnusableShapes) {
  auto ramp = std::make_shared<TriangleMesh>();
  ramp->vertices = {{-2, 0, 0}, {2, 0, 0}, {-2, 2, 4}, {2, 2, 4}};
  // Wound so that the normals point up, toward the ray: for the first triangle the cross product
  // of its edges is (0, 16, -8).
  ramp->indices = {0, 2, 1, 1, 2, 3};
  auto& o = world.CreateObject("ramp");
  o.transform().SetPosition({0, 0, 10});
  o.AddComponent<MeshCollider>().mesh = ramp;
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 5, 12}, {0, -1, 0}, 10, &hit));
  EXPECT_EQ(hit.object, &o);
  // The ramp climbs 2 over a length of 4; z 12 is 2 along it, hence height 1.
  EXPECT_NEAR(hit.point.y, 1, 1e-3f);

  // Starts before the bad colliders exist, so a warning is caught whenever it is given.
  LogCapture log;
  log.Silence();
  auto bad = std::make_shared<HeightGrid>();
  bad->samplesX = bad->samplesZ = 4;
  bad->heights = {1, 2, 3};  // too few heights, as from a broken map file
  world.CreateObject("broken").AddComponent<HeightfieldCollider>().grid = bad;
  auto empty = std::make_shared<TriangleMesh>();
  // Three indices but no vertices, so each one is out of range.
  empty->indices = {0, 1, 7};
  world.CreateObject("empty").AddComponent<MeshCollider>().mesh = empty;
  physics.SyncTransforms();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "collider on 'broken' has no usable shape and is ignored"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "collider on 'empty' has no usable shape and is ignored"));
  EXPECT_TRUE(physics.Raycast({0, 5, 12}, {0, -1, 0}, 10, &hit)) << "the rest of the world still works";
}

TEST_F(RaycastTest, SyncTransformsMovesCollidersBeforeAStep) {
  auto& target = Box("target", {0, 0, 10}, {1, 2, 1});
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 100, &hit));
  target.transform().SetPosition({0, 0, 5});  // rewound
  physics.SyncTransforms();
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 100, &hit));
  // The near face of the box, 1 deep, is at 5 - 0.5.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  target.SetActive(false);
  // Switching an object off or on needs no sync, unlike a move.
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 100, &hit)) << "inactive colliders leave the world";
  target.SetActive(true);
  EXPECT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 100, &hit));
}

TEST_F(RaycastTest, SyncOncePerFrameSkipsASecondSyncInTheSameFrame) {
  auto& target = Box("target", {0, 0, 10}, {1, 2, 1});
  RaycastHit hit;
  // A miss gives -1, which no real distance can equal.
  auto distance = [&] { return physics.Raycast({0, 0, 0}, {0, 0, 1}, 100, &hit) ? hit.distance : -1.0f; };
  world.Step(0.005f);  // a frame too short for a physics step
  target.transform().SetPosition({0, 0, 5});
  physics.SyncTransformsOncePerFrame();
  EXPECT_NEAR(distance(), 4.5f, 1e-3f) << "the frame's first sync happens";
  target.transform().SetPosition({0, 0, 8});
  physics.SyncTransformsOncePerFrame();
  // The box now stands at 8, but queries still see it at 5, where the frame's first sync put it.
  EXPECT_NEAR(distance(), 4.5f, 1e-3f) << "the second in the same frame does not";
  world.Step(0.005f);
  physics.SyncTransformsOncePerFrame();
  EXPECT_NEAR(distance(), 7.5f, 1e-3f) << "the next frame syncs again";
}

TEST_F(RaycastTest, OverlapSphereFindsTouchingCollidersInIdOrder) {
  auto& a = Box("a", {0, 0, 0}, {1, 1, 1});
  auto& b = Box("b", {2.4f, 0, 0}, {1, 1, 1}, "Players");
  Box("far", {5, 0, 0}, {1, 1, 1});
  // The sphere covers x 0 to 2. It reaches a, which ends at 0.5, and b, which starts at 1.9, but
  // not the far box at 4.5.
  auto found = physics.OverlapSphere({1, 0, 0}, 1);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], a.GetComponent<Collider>());
  EXPECT_EQ(found[1], b.GetComponent<Collider>());
  found = physics.OverlapSphere({1, 0, 0}, 1, Layers::Mask({"Players"}));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], b.GetComponent<Collider>());
  // Covers x 0.7 to 1.3, the gap between the two boxes.
  EXPECT_TRUE(physics.OverlapSphere({1, 0, 0}, 0.3f).empty());
}

}  // namespace
