/*
 * Checks which objects the line of sight and range sensors report, in what order and after how
 * many frames. Each test places soldiers and walls around a bot at the origin, adds a sensor to
 * it, steps the world and compares the names detected. The frame counts matter: a line of sight
 * sensor casts a limited number of rays per frame and keeps earlier results until it tests a
 * candidate again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/sensors/LineOfSightSensor.h"
#include "engine/sensors/RangeSensor.h"

namespace {

using namespace engine;

struct SensorTest : ::testing::Test {
  World world;
  // Members are initialised in the order of declaration, so the physics exists before the bot gets
  // its collider in the constructor.
  PhysicsWorld& physics = world.Emplace<PhysicsWorld>(world);
  GameObject& bot = world.CreateObject("bot");

  SensorTest() {
    bot.SetLayer(Layers::Index("Players"));
    bot.AddComponent<CapsuleCollider>();  // its own body: never reported
  }
  GameObject& Soldier(const std::string& name, const Vec3& at) {
    auto& s = world.CreateObject(name);
    s.SetLayer(Layers::Index("Players"));
    s.transform().SetPosition(at);
    auto& cap = s.AddComponent<CapsuleCollider>();
    cap.radius = 0.4f;
    cap.height = 1.8f;
    return s;
  }
  GameObject& Wall(const Vec3& at, const Vec3& size) {
    auto& w = world.CreateObject("wall");
    w.transform().SetPosition(at);
    w.AddComponent<BoxCollider>().size = size;
    return w;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1 / 60.0f);
  }
  // Keeps the sensor's order, so comparing the names checks the sorting as well as the contents.
  static std::vector<std::string> Names(const std::vector<GameObject*>& objects) {
    std::vector<std::string> out;
    for (auto* o : objects) out.push_back(o->name());
    return out;
  }
};

TEST_F(SensorTest, LineOfSightDoesNotSeeThroughAWallAndSeesAroundItsEnd) {
  // The wall and the hidden soldier share a parent, as map objects do.
  auto& scene = world.CreateObject("scene");
  Wall({0, 0, 5}, {10, 4, 0.5f}).transform().SetParent(&scene.transform());  // from x = -5 to 5
  Soldier("hidden", {0, 0, 10}).transform().SetParent(&scene.transform());
  Soldier("pastTheEnd", {12, 0, 10});  // the line passes z = 5 at x = 6
  Soldier("inFront", {1, 0, 3});
  auto& los = bot.AddComponent<LineOfSightSensor>();
  los.detectsOnLayers = Layers::Mask({"Players"});
  Frames(3);
  // The nearer soldier comes first: inFront is about 3.2 away, pastTheEnd about 15.6.
  EXPECT_EQ(Names(los.Detected()), (std::vector<std::string>{"inFront", "pastTheEnd"}));

  // The field of view and the distance are honoured from the next candidate refresh.
  los.fieldOfView = 60;
  // A field of view of 60 allows 30 degrees to either side. The soldier in front is about 18
  // degrees off the forward axis and stays.
  Frames(10);
  EXPECT_EQ(Names(los.Detected()), (std::vector<std::string>{"inFront"})) << "pastTheEnd is 50 degrees off";
  los.fieldOfView = 0;
  // The nearest visible soldier is about 3.2 away, so a limit of 2 leaves nobody.
  los.SetMaxDistance(2);
  Frames(10);
  EXPECT_TRUE(los.Detected().empty());
  los.SetEnabled(false);
  EXPECT_TRUE(los.Detected().empty());
}

TEST_F(SensorTest, LineOfSightSpreadsItsRaysOverFrames) {
  for (int i = 0; i < 10; ++i) Soldier("s" + std::to_string(i), {static_cast<float>(i) - 4.5f, 0, 8});
  auto& los = bot.AddComponent<LineOfSightSensor>();
  los.raysPerFrame = 2;
  los.detectsOnLayers = Layers::Mask({"Players"});
  // One frame gathers all ten candidates but has rays for only two of them.
  Frames(1);
  EXPECT_EQ(los.candidateCount(), 10);
  EXPECT_EQ(los.Detected().size(), 2u);
  // Five frames in all, at two rays each, cover the ten candidates.
  Frames(4);
  EXPECT_EQ(los.Detected().size(), 10u);
  // A wall put up later hides them within one round of re-tests.
  Wall({0, 0, 4}, {20, 4, 0.5f});
  // Ten results must be replaced at two rays per frame, which takes five frames; until its turn a
  // soldier keeps the old result.
  Frames(5);
  EXPECT_TRUE(los.Detected().empty());
}

TEST_F(SensorTest, LineOfSightSensorsWithPhasesTakeTurnsCasting) {
  Soldier("target", {0, 0, 8});
  auto& wall = Wall({0, 100, 4}, {20, 4, 0.5f});  // moved between them later
  auto& other = world.CreateObject("other bot");
  other.transform().SetPosition({1, 0, 0});
  LineOfSightSensor* sensors[2] = {&bot.AddComponent<LineOfSightSensor>(), &other.AddComponent<LineOfSightSensor>()};
  for (int i = 0; i < 2; ++i) {
    sensors[i]->detectsOnLayers = Layers::Mask({"Players"});
    sensors[i]->raysPerFrame = 1;
    sensors[i]->rayFrames = 2;
    sensors[i]->phase = i;
    // The bot has a collider on the Players layer too. Without this filter the other sensor could
    // spend its single ray on the bot instead of the target.
    sensors[i]->accepts = [](const GameObject& o) { return o.name() == "target"; };
  }
  auto seeing = [&] { return int{sensors[0]->Detected().size() == 1} + int{sensors[1]->Detected().size() == 1}; };
  Frames(1);
  EXPECT_EQ(seeing(), 1) << "only one casts on a frame";
  Frames(1);
  EXPECT_EQ(seeing(), 2);
  wall.transform().SetPosition({0, 0, 4});
  // The wall was moved outside a step, so the physics is brought up to date before the next ray is
  // cast.
  physics.SyncTransforms();
  Frames(1);
  EXPECT_EQ(seeing(), 1) << "the other still holds what its last ray found";
  Frames(1);
  EXPECT_EQ(seeing(), 0);
}

TEST_F(SensorTest, LineOfSightFilterKeepsRejectedObjectsOutOfTheCandidates) {
  for (int i = 0; i < 6; ++i)
    Soldier((i % 2 ? "friend" : "enemy") + std::to_string(i), {static_cast<float>(i) - 2.5f, 0, 8});
  auto& los = bot.AddComponent<LineOfSightSensor>();
  los.raysPerFrame = 1;
  los.detectsOnLayers = Layers::Mask({"Players"});
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  los.accepts = [](const GameObject& o) { return o.name().rfind("enemy", 0) == 0; };
  Frames(3);
  EXPECT_EQ(los.candidateCount(), 3);
  // Nearest first: the enemies stand at x = -0.5, 1.5 and -2.5 with the same z. Three frames of
  // one ray suffice only if no friend uses one up.
  EXPECT_EQ(Names(los.Detected()), (std::vector<std::string>{"enemy2", "enemy4", "enemy0"}));
}

TEST_F(SensorTest, RangeSensorReportsNearestFirstOverItsLayers) {
  Soldier("far", {0, 0, 8});
  Soldier("near", {3, 0, 0});
  Soldier("outside", {0, 0, 12});
  // The crate is 5 away, well inside the radius of 10, so only its layer can keep it out.
  auto& crate = Wall({-5, 0, 0}, {1, 1, 1});
  auto& range = bot.AddComponent<RangeSensor>();
  range.detectsOnLayers = Layers::Mask({"Players"});
  range.radius = 10;
  // With no interval between refreshes, a single frame is enough to see each change.
  range.refreshInterval = 0;
  Frames(1);
  EXPECT_EQ(Names(range.Detected()), (std::vector<std::string>{"near", "far"}));
  EXPECT_FALSE(range.IsDetected(crate));
  range.SetRadius(4);
  Frames(1);
  EXPECT_EQ(Names(range.Detected()), (std::vector<std::string>{"near"}));
  bot.SetActive(false);
  // No frame runs after the bot is switched off, so the list has to be emptied at once.
  EXPECT_TRUE(range.Detected().empty()) << "disabled with its owner";
}

}  // namespace
