/*
 * Checks which contact and trigger notifications reach the listeners on an object, and which
 * colliders take part in contacts at all. Listener components tally their callbacks while the
 * world steps, and the tests compare the tallies afterwards. Comparing a whole map of counts, and
 * not single entries, also catches notifications that should not have come. Object names matter
 * here, since they form the keys of those maps.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/ContactListener.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace engine;
using physics_test::PhysicsFixture;

// Counts notifications by kind and the name of the other object.
struct Recorder : Component, ContactListener {
  // Keys look like "enter:floor". Reading a missing key with [] adds it with a count of 0, which
  // changes the map's size and any later comparison of the whole map.
  std::map<std::string, int> counts;
  int stays = 0;
  Vec3 lastNormal{0};
  // The other object can be null by the time an exit is reported, when it was destroyed during the
  // contact; such events are filed under "<gone>".
  void Note(const char* kind, const Contact& c) {
    counts[std::string(kind) + ":" + (c.otherObject ? c.otherObject->name() : "<gone>")]++;
  }
  // Only an enter updates the normal, so it keeps the direction of the latest first touch.
  void OnContactEnter(const Contact& c) override {
    Note("enter", c);
    lastNormal = c.normal;
  }
  // Shares its counter with trigger stays, so the total mixes both kinds.
  void OnContactStay(const Contact&) override { ++stays; }
  void OnContactExit(const Contact& c) override { Note("exit", c); }
  void OnTriggerEnter(const Contact& c) override { Note("tenter", c); }
  void OnTriggerStay(const Contact&) override { ++stays; }
  void OnTriggerExit(const Contact& c) override { Note("texit", c); }
};

// A listener whose listener base comes before its component base, so the
// listener sits at a different place in the object than in Recorder.
struct ListenerFirst : ContactListener, Component {
  int enters = 0;
  void OnContactEnter(const Contact&) override { ++enters; }
};
// Stands among the listeners on an object to show that a component without the listener base is
// passed over.
struct NotAListener : Component {};

struct ContactTest : PhysicsFixture {
  // With a radius of 0.5, the ball rests at y 0.5 on a floor whose top is at 0.
  GameObject& Ball(const Vec3& pos) {
    auto& ball = world.CreateObject("ball");
    ball.transform().SetPosition(pos);
    ball.AddComponent<RigidBody>().mass = 1;
    ball.AddComponent<SphereCollider>().radius = 0.5f;
    return ball;
  }
};

TEST_F(ContactTest, ContactAndTriggerEnterAndExitArriveOnceEach) {
  auto& floor = Box("floor", {0, -0.5f, 0}, {20, 1, 20});
  auto& zone = Box("zone", {0, 3, 0}, {4, 1, 4});
  // The zone spans y 2.5 to 3.5, in the path between the ball's start and the floor.
  zone.GetComponent<Collider>()->isTrigger = true;
  auto& floorRec = floor.AddComponent<Recorder>();
  auto& zoneRec = zone.AddComponent<Recorder>();
  auto& ball = Ball({0, 6, 0});
  auto& ballRec = ball.AddComponent<Recorder>();

  Run(3);  // falls through the zone, lands and rests
  EXPECT_EQ(ballRec.counts, (std::map<std::string, int>{{"tenter:zone", 1}, {"texit:zone", 1}, {"enter:floor", 1}}));
  EXPECT_EQ(zoneRec.counts, (std::map<std::string, int>{{"tenter:ball", 1}, {"texit:ball", 1}}));
  EXPECT_EQ(floorRec.counts, (std::map<std::string, int>{{"enter:ball", 1}}));
  // The fall of 5.5 takes about 1.06 s, which leaves over 90 steps of resting contact within the 3
  // s.
  EXPECT_GT(ballRec.stays, 50) << "a resting body keeps reporting its contact";
  EXPECT_NEAR(ballRec.lastNormal.y, 1, 0.05f) << "normal points toward the receiver";
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);

  ball.GetComponent<RigidBody>()->SetVelocity({0, 8, 0});
  // After 0.5 s the ball is near y 0.5 + 4 - 1.23 = 3.27, still inside the zone. That makes a
  // second enter but no second exit yet.
  Run(0.5f);
  EXPECT_EQ(ballRec.counts["exit:floor"], 1);
  EXPECT_EQ(floorRec.counts["exit:ball"], 1);
  EXPECT_EQ(ballRec.counts["tenter:zone"], 2) << "back up through the zone";
}

TEST_F(ContactTest, EveryListenerClassOnAnObjectIsCalledAndOthersAreNot) {
  Box("floor", {0, -0.5f, 0}, {20, 1, 20});
  auto& ball = Ball({0, 1, 0});
  // The two balls carry their components in different orders, so that finding the listeners cannot
  // depend on which component was added first.
  ball.AddComponent<NotAListener>();
  auto& first = ball.AddComponent<ListenerFirst>();
  auto& rec = ball.AddComponent<Recorder>();
  auto& ball2 = Ball({5, 1, 0});
  auto& first2 = ball2.AddComponent<ListenerFirst>();
  ball2.AddComponent<NotAListener>();

  Run(1);
  EXPECT_EQ(first.enters, 1);
  EXPECT_EQ(first2.enters, 1);
  EXPECT_EQ(rec.counts, (std::map<std::string, int>{{"enter:floor", 1}}));
}

TEST_F(ContactTest, DestroyingTheOtherColliderEndsTheContact) {
  auto& floor = Box("floor", {0, -0.5f, 0}, {20, 1, 20});
  // Placed touching the floor, so the contact starts within the short run.
  auto& ball = Ball({0, 0.5f, 0});
  auto& rec = ball.AddComponent<Recorder>();
  Run(0.2f);
  ASSERT_EQ(rec.counts["enter:floor"], 1);
  // The floor is gone when the exit arrives, so the recorder cannot name it.
  world.Destroy(floor);
  Run(0.2f);
  EXPECT_EQ(rec.counts["exit:<gone>"], 1);
  // Exactly one enter key and one exit key: no "exit:floor" came as well.
  EXPECT_EQ(rec.counts.size(), 2u);
}

TEST_F(ContactTest, QueriesOnlyCollidersAreFoundByRaysButNeverTouched) {
  Box("floor", {0, -0.5f, 0}, {20, 1, 20});
  // A solid and a trigger box in the ball's way, both for queries only.
  auto& wall = Box("wall", {0, 3, 0}, {4, 0.5f, 4});
  wall.GetComponent<Collider>()->queriesOnly = true;
  auto& zone = Box("zone", {0, 1.5f, 0}, {4, 0.5f, 4});
  zone.GetComponent<Collider>()->isTrigger = true;
  zone.GetComponent<Collider>()->queriesOnly = true;
  auto& ball = Ball({0, 6, 0});
  auto& rec = ball.AddComponent<Recorder>();
  Run(2);
  EXPECT_EQ(rec.counts, (std::map<std::string, int>{{"enter:floor", 1}})) << "fell through both, untouched";
  RaycastHit hit;
  // Going down from y 10, the wall's top at 3.25 comes before the zone's at 1.75. Triggers are
  // accepted here, so the order alone decides.
  ASSERT_TRUE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 20, &hit, Layers::kAll, QueryTriggers::Collide));
  EXPECT_EQ(hit.object, &wall);
  auto names = [](const std::vector<Collider*>& found) {
    std::vector<std::string> out;
    for (Collider* c : found) out.push_back(c->gameObject().name());
    return out;
  };
  // The sphere covers y 3 to 4 and so reaches only the wall, which spans 2.75 to 3.25.
  EXPECT_EQ(names(physics.OverlapSphere({0, 3.5f, 0}, 0.5f)), (std::vector<std::string>{"wall"}));
  // From y 1 to 3 both boxes are in range. The comparison also fixes the order of the result,
  // which matches the order of creation.
  EXPECT_EQ(names(physics.CollidersNear({0, 2, 0}, 1, Layers::kAll, QueryTriggers::Collide)),
            (std::vector<std::string>{"wall", "zone"}));
  // Under a body it stands alone, not as a part of the body's shape.
  auto& part = world.CreateObject("part");
  part.transform().SetParent(&ball.transform());
  part.transform().SetLocalPosition({3, -0.3f, 0});  // solid, it would lift the ball off the floor
  auto& box = part.AddComponent<BoxCollider>();
  box.queriesOnly = true;
  Run(0.5f);
  // At x 3 the ray is well clear of the ball, so only the part can answer above the floor.
  ASSERT_TRUE(physics.Raycast({3, 10, 0}, {0, -1, 0}, 20, &hit));
  EXPECT_EQ(hit.object, &part);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f) << "the part does not hold the ball up";
}

TEST_F(ContactTest, LayerMatrixDecidesWhatCollides) {
  Box("floor", {0, -0.5f, 0}, {20, 1, 20});
  auto& ball = Ball({0, 2, 0});
  ball.SetLayer(Layers::Index("DeadBody"));
  // The matrix is shared by all worlds; the fixture's destructor puts the defaults back so that
  // later tests are not affected.
  Layers::SetCollide(Layers::Index("DeadBody"), Layers::Index("Default"), false);
  Run(1);
  // A free fall of 1 s drops the ball about 4.9, to near -2.9, while a ball that lands would stay
  // at 0.5.
  EXPECT_LT(ball.transform().position().y, -1) << "fell through a floor it does not collide with";
}

}  // namespace
