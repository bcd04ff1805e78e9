/*
 * Checks how rigid bodies respond to gravity, forces, kinematic moves and direct transform writes,
 * each test in a world of its own. A test places objects, advances the world in steps of 0.02 s
 * and compares transforms and velocities with values worked out by hand. Mass, gravity and the
 * kinematic flag are plain fields while a body is being set up; once the world has stepped, the
 * tests change them through setters instead.
 */
#include <gtest/gtest.h>

#include <memory>

#include "PhysicsFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ContactListener.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace engine;
using physics_test::PhysicsFixture;

struct BodyTest : PhysicsFixture {
  // Without gravity and with nothing else nearby, the body moves only as the test tells it to. The
  // mass of 2 makes force and impulse results differ from plain velocity changes.
  RigidBody& FloatingBody(const Vec3& pos) {
    auto& o = world.CreateObject("body");
    o.transform().SetPosition(pos);
    auto& rb = o.AddComponent<RigidBody>();
    rb.mass = 2;
    rb.useGravity = false;
    o.AddComponent<SphereCollider>();
    return rb;
  }
};

// The flag follows the latest notification, so it is true at the end of a run only if a stay
// arrived after any exit.
struct Touching : Component, ContactListener {
  bool colliding = false;
  void OnContactStay(const Contact&) override { colliding = true; }
  void OnContactExit(const Contact&) override { colliding = false; }
};

TEST_F(BodyTest, CapsuleSoldierOnAHeightfieldIsGrounded) {
  auto grid = std::make_shared<HeightGrid>();
  grid->samplesX = grid->samplesZ = 33;
  grid->cellSizeX = grid->cellSizeZ = 2;
  // Rows run along x with z outermost, so the sample (x, z) lands at index z * 33 + x.
  for (int z = 0; z < 33; ++z)
    for (int x = 0; x < 33; ++x) grid->heights.push_back(0.1f * static_cast<float>(x) + 0.05f * static_cast<float>(z));
  auto& terrain = world.CreateObject("terrain");
  // 32 cells of 2 units span 64, so this offset puts the world origin at sample (16, 16).
  terrain.transform().SetPosition({-32, 3, -32});
  terrain.AddComponent<HeightfieldCollider>().grid = grid;

  auto& soldier = world.CreateObject("soldier");
  // The ground probe below masks this layer out; it starts inside the capsule and must not report
  // the soldier.
  soldier.SetLayer(Layers::Index("Players"));
  soldier.transform().SetPosition({0, 12, 0});
  auto& rb = soldier.AddComponent<RigidBody>();
  rb.mass = 70;
  rb.freezeRotation = true;
  auto& cap = soldier.AddComponent<CapsuleCollider>();
  // Half the height as the centre puts the object's position at the capsule's feet, so it compares
  // directly with the ground height.
  cap.center = {0, 0.9f, 0};
  cap.radius = 0.4f;
  cap.height = 1.8f;
  auto& touch = soldier.AddComponent<Touching>();
  Run(3);

  // Ground height under (0, 0): 3 + 0.1 * 16 + 0.05 * 16.
  const float ground = 3 + 1.6f + 0.8f;
  const Vec3 p = soldier.transform().position();
  EXPECT_NEAR(p.x, 0, 0.3f);
  EXPECT_NEAR(p.y, ground, 0.15f) << "capsule stands on the slope";
  EXPECT_LT(glm::length(rb.velocity()), 0.5f);
  EXPECT_TRUE(touch.colliding);
  EXPECT_NEAR(math::Angle(soldier.transform().rotation(), math::Identity()), 0, 0.1f) << "rotation frozen";
  RaycastHit hit;
  const LayerMask probe = ~Layers::Mask({"Players", "PlayerSensor", "Ignore Raycast", "Water", "DeadBody"});
  // Starts 0.1 above the feet and so reaches 0.35 below them.
  ASSERT_TRUE(physics.Raycast(p + Vec3(0, 0.1f, 0), {0, -1, 0}, 0.45f, &hit, probe)) << "ground probe";
  EXPECT_EQ(hit.object, &terrain);
  // The ground rises 0.05 per unit along x and 0.025 along z, which gives a normal with y of about
  // 0.998.
  EXPECT_GT(hit.normal.y, 0.99f);
}

TEST_F(BodyTest, ForceActsForOneStepAndVelocityChangeAtOnce) {
  RigidBody& rb = FloatingBody({0, 0, 0});
  world.Step(0.02f);
  rb.AddForce({0, 0, 100});  // 2 kg: 50 m/s² for 0.02 s
  world.Step(0.02f);
  EXPECT_NEAR(rb.velocity().z, 1.0f, 1e-3f);
  world.Step(0.02f);
  EXPECT_NEAR(rb.velocity().z, 1.0f, 1e-3f) << "a force lasts one step only";
  rb.AddForce({0, 4, 0}, ForceMode::VelocityChange);
  EXPECT_NEAR(rb.velocity().y, 4, 1e-4f);
  // An impulse is divided by the mass: 4 / 2 kg adds 2 to the 4 already there. No step runs in
  // between, so both changes must show at once.
  rb.AddForce({0, 4, 0}, ForceMode::Impulse);
  EXPECT_NEAR(rb.velocity().y, 6, 1e-4f);
  rb.SetUseGravity(true);
  world.Step(0.02f);
  EXPECT_NEAR(rb.velocity().y, 6 - 9.81f * 0.02f, 1e-3f);
}

TEST_F(BodyTest, CentreOfMassKeepsTheObjectWhereItIs) {
  RigidBody& rb = FloatingBody({1, 2, 3});
  rb.SetCenterOfMass({0, -0.9f, 0});
  Run(0.2f);
  // The transform must go on reporting the object's own origin, not the shifted centre of mass 0.9
  // below it.
  EXPECT_LT(glm::length(rb.transform().position() - Vec3(1, 2, 3)), 1e-4f);
  // Spinning about the vertical axis through the centre of mass leaves it in place.
  rb.SetAngularVelocity({0, 2, 0});
  Run(0.5f);
  EXPECT_LT(glm::length(rb.transform().position() - Vec3(1, 2, 3)), 1e-3f);
  rb.ResetInertiaTensorRotation();
  EXPECT_GT(rb.inertiaTensor().x, 0);
}

TEST_F(BodyTest, KinematicBodyMovedByPhysicsPushesADynamicOne) {
  Box("floor", {0, -0.5f, 0}, {40, 1, 40});
  auto& tank = world.CreateObject("tank");
  // The floor's top is at y 0, so a box 2 high stands exactly on it at y 1.
  tank.transform().SetPosition({0, 1, 0});
  auto& rb = tank.AddComponent<RigidBody>();
  rb.isKinematic = true;
  tank.AddComponent<BoxCollider>().size = {2, 2, 2};
  auto& crate = world.CreateObject("crate");
  crate.transform().SetPosition({0, 0.5f, 2.5f});
  crate.AddComponent<RigidBody>().mass = 1;
  crate.AddComponent<BoxCollider>();
  Run(0.1f);
  for (int i = 0; i < 50; ++i) {
    // The target builds on the current transform, so each step has to write the pose back before
    // the next call. 50 moves of 0.05 add up to 2.5, and 0.05 per 0.02 s is the 2.5 m/s expected
    // below.
    rb.MovePosition(tank.transform().position() + Vec3(0, 0, 0.05f));
    world.Step(0.02f);
  }
  EXPECT_NEAR(tank.transform().position().z, 2.5f, 1e-3f);
  EXPECT_GT(crate.transform().position().z, 3.9f) << "pushed ahead of the tank";
  EXPECT_NEAR(rb.velocity().z, 2.5f, 0.05f) << "velocity of the sweep";

  rb.SetKinematic(false);
  // Clears the sweep's velocity so that the dynamic phase starts from rest.
  rb.SetVelocity({0, 0, 0});
  Run(0.5f);
  EXPECT_NEAR(tank.transform().position().y, 1, 0.05f) << "dynamic now, resting on the floor";
}

TEST_F(BodyTest, TeleportingADynamicBodyByItsTransform) {
  RigidBody& rb = FloatingBody({0, 0, 0});
  rb.SetVelocity({1, 0, 0});
  world.Step(0.02f);
  rb.transform().SetPosition({10, 0, 0});
  world.Step(0.02f);
  // The write replaces the position but keeps the velocity: 10 + 1 * 0.02 s.
  EXPECT_NEAR(rb.transform().position().x, 10.02f, 1e-3f);
  EXPECT_NEAR(rb.velocity().x, 1, 1e-4f);
}

}  // namespace
