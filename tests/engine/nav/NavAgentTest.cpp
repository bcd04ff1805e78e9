/*
 * Walks agents over a small fixture mesh and checks their movement, arrival and handling by the
 * crowd. The suite builds one mesh, and each test gets a new World holding a NavCrowd on that
 * mesh. Agents are created at a position, given a destination and moved by stepping the world,
 * which runs the crowd and updates their transforms. The tests then compare positions, velocities
 * and elapsed time with the fixture's known terrain and wall.
 */
#include <gtest/gtest.h>

#include "NavFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMeshBuilder.h"

namespace {

using namespace engine;

class NavAgentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mesh_ = new std::shared_ptr<NavMesh>(NavMeshBuilder::Build(nav_test::FixtureMap(), nav_test::FixtureSettings()));
  }
  static void TearDownTestSuite() {
    delete mesh_;
    mesh_ = nullptr;
  }
  static std::shared_ptr<NavMesh>* mesh_;

  World world;
  // Declared after world because its initialiser uses it; members are constructed in declaration
  // order.
  NavCrowd& crowd = world.Emplace<NavCrowd>(world, *mesh_);

  NavAgent& Agent(const Vec3& at) {
    // The position is set before the component is added, because the agent takes its place on the
    // mesh from where the object stands at that moment.
    auto& o = world.CreateObject("bot");
    o.transform().SetPosition(at);
    return o.AddComponent<NavAgent>();
  }
  // Steps until the agent reports arrival; returns the seconds it took.
  float WalkUntilReached(NavAgent& a, float limit, float* worstHeightError = nullptr) {
    float t = 0;
    // Running into the limit also ends the loop, so callers have to check reached() before they
    // trust the returned time.
    for (; t < limit && !a.reached(); t += 1 / 30.0f) {
      world.Step(1 / 30.0f);
      const Vec3 p = a.transform().position();
      if (worstHeightError)
        *worstHeightError = std::max(*worstHeightError, std::abs(p.y - nav_test::TerrainHeight(p.x, p.z)));
    }
    return t;
  }
};
std::shared_ptr<NavMesh>* NavAgentTest::mesh_ = nullptr;

TEST_F(NavAgentTest, WalksToItsDestinationOnTheTerrainAndStops) {
  NavAgent& a = Agent({-10, 0, 2});
  ASSERT_TRUE(a.isOnNavMesh());
  EXPECT_NEAR(a.transform().position().y, nav_test::TerrainHeight(-10, 2), 0.3f) << "placed on the surface";
  ASSERT_TRUE(a.SetDestination({10, 0, 2}));
  world.Step(1 / 30.0f);
  world.Step(1 / 30.0f);
  EXPECT_TRUE(a.hasPath());
  EXPECT_GT(glm::length(a.velocity()), 0.5f);
  float heightError = 0;
  int groundQueries = 0;
  // Replaces the ground lookup with the exact terrain formula and counts its calls. That makes the
  // tight height tolerance below possible.
  crowd.SetGroundHeight([&groundQueries](const Vec3& p) {
    ++groundQueries;
    return std::optional<float>(nav_test::TerrainHeight(p.x, p.z));
  });
  const float took = WalkUntilReached(a, 30, &heightError);
  ASSERT_TRUE(a.reached()) << "still " << a.remainingDistance() << " m away";
  // The mesh supplies the length because the straight line at z = 2 is blocked by the wall, which
  // spans z from -8 to 8, so the route is longer than 20 m.
  const float pathLength = (*mesh_)->FindPath({-10, 0, 2}, {10, 0, 2}).Length();
  EXPECT_GT(took, pathLength / a.speed()) << "cannot be faster than its speed";
  EXPECT_LT(heightError, 0.01f) << "follows the terrain height";
  const int steps = static_cast<int>(took * 30);
  EXPECT_LT(groundQueries, steps / 2) << "asks for the ground every few steps, not every step";
  groundQueries = 0;
  const Vec3 end = a.transform().position();
  EXPECT_NEAR(end.x, 10, 0.3f);
  EXPECT_NEAR(end.z, 2, 0.3f);
  // Arrival clears the path, unlike Stop(), which keeps the destination for Resume().
  EXPECT_FALSE(a.hasPath());
  for (int i = 0; i < 30; ++i) world.Step(1 / 30.0f);
  EXPECT_LT(glm::length(a.transform().position() - end), 0.05f) << "stays where it stopped";
  EXPECT_LT(glm::length(a.velocity()), 0.01f);
  EXPECT_LE(groundQueries, 1) << "a standing agent does not ask again";
}

TEST_F(NavAgentTest, SteeringAtIntervalsStillMovesEveryFrameAndArrives) {
  // At 60 frames a second, an interval of 1/15 s means one crowd step for every four frames. The
  // frames between have to move the agent by themselves.
  crowd.SetUpdateInterval(1 / 15.0f);
  NavAgent& a = Agent({-10, 0, 2});
  ASSERT_TRUE(a.SetDestination({10, 0, 2}));
  for (int i = 0; i < 8; ++i) world.Step(1 / 60.0f);  // under way
  int still = 0;
  for (int i = 0; i < 60; ++i) {
    const Vec3 before = a.transform().position();
    world.Step(1 / 60.0f);
    // Counts the frames in which the agent hardly moved. Moving only on crowd steps would leave
    // about three frames in four standing still.
    still += glm::length(a.transform().position() - before) < 1e-4f;
  }
  EXPECT_EQ(still, 0) << "glides between the crowd's steps";
  float t = 0;
  for (; t < 30 && !a.reached(); t += 1 / 60.0f) world.Step(1 / 60.0f);
  ASSERT_TRUE(a.reached());
  EXPECT_NEAR(a.transform().position().x, 10, 0.3f);
  const Vec3 end = a.transform().position();
  for (int i = 0; i < 30; ++i) world.Step(1 / 60.0f);
  EXPECT_LT(glm::length(a.transform().position() - end), 0.05f) << "no glide once stopped";
}

TEST_F(NavAgentTest, StopResumeWarpAndDisable) {
  // At z = 12 the straight route passes beyond the wall's end at z = 8. One second at speed 5
  // covers at most 5 m of the 20 m, so the agent is still under way when it is stopped.
  NavAgent& a = Agent({-10, 0, 12});
  a.SetSpeed(5);
  ASSERT_TRUE(a.SetDestination({10, 0, 12}));
  for (int i = 0; i < 30; ++i) world.Step(1 / 30.0f);
  a.Stop();
  // One step lets the stop take effect before the resting position is recorded.
  world.Step(1 / 30.0f);
  const Vec3 held = a.transform().position();
  for (int i = 0; i < 30; ++i) world.Step(1 / 30.0f);
  EXPECT_LT(glm::length(a.transform().position() - held), 0.05f) << "stopped";
  EXPECT_TRUE(a.hasPath()) << "keeps its destination";
  a.Resume();
  WalkUntilReached(a, 20);
  EXPECT_TRUE(a.reached());

  EXPECT_TRUE(a.Warp({-15, 3, -15}));
  EXPECT_NEAR(a.transform().position().x, -15, 0.1f);
  // The requested height of 3 is not kept: the agent lands on the surface, which is at about -0.86
  // here.
  EXPECT_NEAR(a.transform().position().y, nav_test::TerrainHeight(-15, -15), 0.3f);
  const Vec3 before = a.transform().position();
  // The fixture reaches only 20 m from the origin. A failed warp leaves the agent where it was and
  // still on the mesh.
  EXPECT_FALSE(a.Warp({100, 0, 100})) << "no mesh there";
  EXPECT_EQ(a.transform().position(), before);
  EXPECT_TRUE(a.isOnNavMesh());
  EXPECT_FALSE(a.SetDestination({100, 0, 100}));

  // Disabling takes the agent out of the crowd; enabling adds it again and puts it back on the
  // mesh.
  a.SetEnabled(false);
  EXPECT_EQ(crowd.agentCount(), 0);
  EXPECT_FALSE(a.isOnNavMesh());
  a.SetEnabled(true);
  EXPECT_EQ(crowd.agentCount(), 1);
  EXPECT_TRUE(a.isOnNavMesh());
}

TEST_F(NavAgentTest, ANewMapPlacesTheAgentsAgain) {
  NavAgent& a = Agent({-10, 0, 0});
  ASSERT_TRUE(a.SetDestination({10, 0, 0}));
  // Passing false leaves the wall out. The new mesh must also bring a new route, since the old one
  // round the wall's end would be over 25 m instead of 20.
  crowd.SetNavMesh(NavMeshBuilder::Build(nav_test::FixtureMap(false), nav_test::FixtureSettings()));
  EXPECT_TRUE(a.isOnNavMesh());
  EXPECT_TRUE(a.hasPath()) << "the destination carries over";
  const float took = WalkUntilReached(a, 20);
  EXPECT_TRUE(a.reached());
  EXPECT_LT(took, 20 / a.speed() + 1.5f) << "straight across: this map has no wall";
}

TEST_F(NavAgentTest, VehicleTemplateDrivesWiderAndFaster) {
  NavAgent& soldier = Agent({-10, 0, -4});
  NavAgentType tank;
  tank.radius = 2.5f;
  tank.speed = 7;
  tank.acceleration = 20;
  NavAgent& driver = Agent({-10, 0, 4});
  driver.SetType(tank);
  ASSERT_TRUE(soldier.SetDestination({-10, 0, -16}));
  ASSERT_TRUE(driver.SetDestination({-10, 0, 16}));
  // 18 steps are 0.6 s. At an acceleration of 20 the tank needs 0.35 s to reach 7, and by then it
  // has covered less than 4.2 m of its 12 m, so neither agent is slowing down to arrive.
  for (int i = 0; i < 18; ++i) world.Step(1 / 30.0f);
  EXPECT_NEAR(glm::length(soldier.velocity()), 3.5f, 0.2f);
  EXPECT_GT(glm::length(driver.velocity()), 5.5f) << "twice the soldier's speed, less avoidance";
  WalkUntilReached(driver, 10);
  EXPECT_TRUE(driver.reached());
}

}  // namespace
