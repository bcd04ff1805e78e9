#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace engine;
using physics_test::PhysicsFixture;

struct TransformSyncTest : PhysicsFixture {
  // A body with a sphere of its own, a part below a child of it (in its
  // compound shape) and a hit zone beside it (standing alone, for queries only).
  struct Rig {
    GameObject *carrier, *root, *model, *zone, *arm;
    SphereCollider *rootSphere, *zoneSphere, *armSphere;
  };
  Rig MakeRig(const Vec3& at, const Vec3& carrierScale) {
    Rig r;
    r.carrier = &world.CreateObject("carrier");
    r.carrier->transform().SetPosition(at);
    r.carrier->transform().SetLocalScale(carrierScale);
    r.root = &world.CreateObject("root", r.carrier);
    r.root->AddComponent<RigidBody>().isKinematic = true;
    r.rootSphere = &r.root->AddComponent<SphereCollider>();
    r.model = &world.CreateObject("model", r.root);
    r.zone = &world.CreateObject("zone", r.model);
    r.zone->transform().SetLocalPosition({0, 1.5f, 1});
    r.zoneSphere = &r.zone->AddComponent<SphereCollider>();
    r.zoneSphere->isTrigger = r.zoneSphere->queriesOnly = true;
    r.arm = &world.CreateObject("arm", r.model);
    r.arm->transform().SetLocalPosition({1, 1, 0});
    r.armSphere = &r.arm->AddComponent<SphereCollider>();
    for (SphereCollider* s : {r.rootSphere, r.zoneSphere, r.armSphere}) s->radius = 0.3f;
    return r;
  }
  // A ray straight down onto the collider's centre meets that collider's top.
  void ExpectFoundWhereItIs(const Collider& c, float radius) {
    const Vec3 centre = c.transform().position();
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({centre + Vec3(0, 10, 0), {0, -1, 0}, 20, Layers::kAll, QueryTriggers::Collide}, &hit))
        << c.gameObject().name();
    EXPECT_EQ(hit.collider, &c) << c.gameObject().name();
    EXPECT_NEAR(hit.distance, 10 - radius, 1e-3f) << c.gameObject().name();
  }
};

TEST_F(TransformSyncTest, EveryMoveInTheChainReachesQueriesAfterASync) {
  // Unscaled, children keep their place relative to the body when only the
  // body moves; under a stretched carrier they do not.
  struct Setup {
    Vec3 at, carrierScale;
    float radius;  // spheres grow with the largest axis of the scale
  } setups[] = {{{0, 0, 0}, Vec3(1), 0.3f}, {{50, 0, 0}, {2, 1, 1}, 0.6f}};
  for (const Setup& s : setups) {
    SCOPED_TRACE(testing::Message() << "carrier scale " << s.carrierScale.x);
    Rig r = MakeRig(s.at, s.carrierScale);
    world.Step(0.02f);
    struct Move {
      const char* what;
      std::function<void()> apply;
    } moves[] = {
        {"none", [] {}},
        {"the body moves", [&] { r.root->transform().SetLocalPosition({0, 0, 5}); }},
        {"the body turns", [&] { r.root->transform().SetLocalEulerAngles({0, 90, 0}); }},
        {"the child between body and parts moves and turns",
         [&] {
           r.model->transform().SetLocalPosition({0, 0.5f, 0});
           r.model->transform().SetLocalEulerAngles({0, 30, 0});
         }},
        {"the hit zone moves", [&] { r.zone->transform().SetLocalPosition({0, 2, 1}); }},
        {"the part moves", [&] { r.arm->transform().SetLocalPosition({-1, 1, 0}); }},
        {"the carrier above the body turns", [&] { r.carrier->transform().SetLocalEulerAngles({0, 45, 0}); }},
        {"the body changes parent", [&] { r.root->transform().SetParent(nullptr, false); }},
    };
    for (const Move& m : moves) {
      SCOPED_TRACE(m.what);
      m.apply();
      physics.SyncTransforms();
      for (const Collider* c : {static_cast<Collider*>(r.rootSphere), static_cast<Collider*>(r.zoneSphere),
                                static_cast<Collider*>(r.armSphere)})
        ExpectFoundWhereItIs(*c, s.radius);
    }
    world.Destroy(*r.carrier);
    world.Destroy(*r.root);
    world.Step(0.02f);
  }
}

// A collider for queries only is read by queries alone: the first query
// after a step that can see it brings it to where it stands; a query that
// says the caller synced what it needs leaves it where it was.
TEST_F(TransformSyncTest, QueriesOnlyCollidersComeUpToDateForTheQueriesThatSeeThem) {
  Rig r = MakeRig({0, 0, 0}, Vec3(1));
  world.Step(0.02f);
  const Vec3 before = r.zone->transform().position();
  r.root->transform().SetPosition({0, 0, 5});
  world.Step(0.02f);
  const Vec3 now = r.zone->transform().position();
  auto down = [&](const Vec3& at, bool sync) {
    RayQuery q{at + Vec3(0, 10, 0), {0, -1, 0}, 20, Layers::kAll, QueryTriggers::Collide};
    q.syncQueriesOnly = sync;
    RaycastHit hit;
    return physics.Raycast(q, &hit) && hit.collider == r.zoneSphere;
  };
  EXPECT_TRUE(down(before, false)) << "not brought up to date: where the physics world last placed it";
  EXPECT_FALSE(down(now, false));
  // A query that cannot see it (triggers ignored) leaves it alone too.
  RaycastHit hit;
  EXPECT_FALSE(physics.Raycast(now + Vec3(0, 10, 0), {0, -1, 0}, 20, &hit) && hit.collider == r.zoneSphere);
  EXPECT_TRUE(down(now, true));
  EXPECT_FALSE(down(before, false));
  EXPECT_NEAR(r.zoneSphere->bounds().center().z, now.z, 1e-4f);
  // Its bounds are current even when no query brought it up to date.
  r.root->transform().SetPosition({0, 0, 9});
  world.Step(0.02f);
  EXPECT_NEAR(r.zoneSphere->bounds().center().z, r.zone->transform().position().z, 1e-4f);
  // Overlap queries that accept triggers bring it up to date as well.
  r.root->transform().SetPosition({0, 0, -4});
  world.Step(0.02f);
  const auto found = physics.CollidersNear(r.zone->transform().position(), 0.1f, Layers::kAll, QueryTriggers::Collide);
  EXPECT_NE(std::find(found.begin(), found.end(), r.zoneSphere), found.end());
}

TEST_F(TransformSyncTest, ARayPassesThroughWhatItsFilterLetsThrough) {
  Rig r = MakeRig({0, 0, 0}, Vec3(1));
  world.Step(0.02f);
  // Straight down through the zone (y 1.5) and the body's sphere below it
  // is not in line; the arm lies beside. Passing the zone, nothing is hit.
  RayQuery q{r.zone->transform().position() + Vec3(0, 10, 0), {0, -1, 0}, 20, Layers::kAll, QueryTriggers::Collide};
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast(q, &hit));
  EXPECT_EQ(hit.collider, r.zoneSphere);
  q.passThrough = [](const Collider& c) { return c.queriesOnly; };
  EXPECT_FALSE(physics.Raycast(q, &hit) && hit.collider == r.zoneSphere);
  // Several in a row, each passed, and the one behind them is found.
  std::vector<GameObject*> row;
  for (int i = 0; i < 20; ++i) {
    GameObject& o = world.CreateObject("pane");
    o.transform().SetPosition({20, 0, static_cast<float>(i)});
    auto& c = o.AddComponent<SphereCollider>();
    c.radius = 0.3f;
    c.isTrigger = true;
    row.push_back(&o);
  }
  GameObject& end = world.CreateObject("end");
  end.transform().SetPosition({20, 0, 25});
  end.AddComponent<SphereCollider>().radius = 0.3f;
  world.Step(0.02f);
  RayQuery along{{20, 0, -2}, {0, 0, 1}, 40, Layers::kAll, QueryTriggers::Collide};
  along.passThrough = [](const Collider& c) { return c.isTrigger; };
  ASSERT_TRUE(physics.Raycast(along, &hit));
  EXPECT_EQ(hit.object, &end);
  EXPECT_NEAR(hit.distance, 27 - 0.3f, 1e-3f);
}

TEST_F(TransformSyncTest, LayerChangesApplyAsTheyHappen) {
  Rig r = MakeRig({0, 0, 0}, Vec3(1));
  world.Step(0.02f);
  const LayerMask defaultOnly = Layers::Mask({"Default"});
  RaycastHit hit;
  auto hitAbove = [&](const GameObject& o, LayerMask mask) {
    return physics.Raycast({o.transform().position() + Vec3(0, 10, 0), {0, -1, 0}, 20, mask}, &hit) &&
           hit.object == &o;
  };
  ASSERT_TRUE(hitAbove(*r.arm, defaultOnly));

  // The body moves to another layer; its part stays on the old one and
  // leaves its shape, but is still found and still moves with it.
  r.root->SetLayer(Layers::Index("Ignore Raycast"));
  world.Step(0.02f);
  EXPECT_TRUE(hitAbove(*r.arm, defaultOnly));
  EXPECT_EQ(hit.rigidbody, r.root->GetComponent<RigidBody>());
  EXPECT_FALSE(hitAbove(*r.root, defaultOnly));
  EXPECT_TRUE(hitAbove(*r.root, Layers::Mask({"Ignore Raycast"})));

  // A part that follows it to the new layer joins it again.
  r.arm->SetLayer(Layers::Index("Ignore Raycast"));
  world.Step(0.02f);
  EXPECT_FALSE(hitAbove(*r.arm, defaultOnly));
  EXPECT_TRUE(hitAbove(*r.arm, Layers::Mask({"Ignore Raycast"})));
  r.root->transform().SetPosition({3, 0, 0});
  world.Step(0.02f);
  EXPECT_TRUE(hitAbove(*r.arm, Layers::Mask({"Ignore Raycast"})));
}

}  // namespace
