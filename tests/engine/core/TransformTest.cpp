/*
 * Pins down the rotation and hierarchy conventions that the rest of the engine relies on. The
 * rotation tests turn known axis vectors and compare the results, while the hierarchy tests build
 * objects in a World and read world values back through their parents. The last test takes a
 * reading of the change clock, performs one write and asks the leaf whether anything has changed
 * since that reading.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "engine/core/World.h"

using namespace engine;

namespace {
void ExpectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST(Transform, EulerConventions) {
  struct Case {
    Vec3 euler;
    Vec3 input;
    Vec3 expected;
  } cases[] = {
      {{0, 90, 0}, math::kForward, {1, 0, 0}},                       // yaw turns forward to right
      {{30, 0, 0}, math::kForward, {0, -0.5f, 0.8660254f}},          // positive pitch looks down
      {{0, 0, 90}, math::kRight, {0, 1, 0}},                          // roll turns right to up
      {{90, 90, 0}, math::kForward, {0, -1, 0}},                      // x then y: still straight down
      {{0, 90, 90}, math::kRight, {0, 1, 0}},                         // z first, then y keeps up up
      {{45, 90, 0}, math::kForward, {0.70710678f, -0.70710678f, 0}},  // pitch applied before yaw
  };
  // The angles apply about z first, then x, then y. For {45, 90, 0}, the pitch takes forward (0,
  // 0, 1) to (0, -0.707, 0.707), then the yaw moves the z part onto x, giving (0.707, -0.707, 0).
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    ExpectNear(math::Euler(c.euler) * c.input, c.expected);
  }
}

TEST(Transform, EulerAnglesRoundTrip) {
  for (Vec3 e : {Vec3(10, 20, 30), Vec3(350, 5, 0), Vec3(0, 270, 45), Vec3(80, 190, 300)}) {
    const Quat q = math::Euler(e);
    const Quat back = math::Euler(math::EulerAngles(q));
    // Rotations are compared instead of angle triples, because one rotation has several triples:
    // 350 and -10 about x are the same.
    EXPECT_LT(math::Angle(q, back), 0.05f);
  }
}

TEST(Transform, HierarchyPointsAndKeepWorld) {
  World w;
  GameObject& parent = w.CreateObject("parent");
  GameObject& child = w.CreateObject("child", &parent);
  parent.transform().SetPosition({10, 0, 0});
  parent.transform().SetEulerAngles({0, 90, 0});
  child.transform().SetLocalPosition({0, 0, 2});
  // The parent's yaw turns the local offset (0, 0, 2) into (2, 0, 0), and its position adds (10,
  // 0, 0).
  ExpectNear(child.transform().position(), {12, 0, 0});
  ExpectNear(child.transform().forward(), {1, 0, 0});
  ExpectNear(parent.transform().InverseTransformPoint({12, 0, 0}), {0, 0, 2});

  GameObject& other = w.CreateObject("other");
  other.transform().SetPosition({0, 5, 0});
  // Passing true keeps the world pose, so the local position is recomputed against the new parent:
  // (12, 0, 0) - (0, 5, 0).
  child.transform().SetParent(&other.transform(), true);
  ExpectNear(child.transform().position(), {12, 0, 0});
  ExpectNear(child.transform().localPosition(), {12, -5, 0});
  EXPECT_EQ(other.transform().Find("child"), &child.transform());
}

TEST(Transform, LookRotationFacesTarget) {
  ExpectNear(math::LookRotation({1, 0, 0}) * math::kForward, {1, 0, 0});
  ExpectNear(math::LookRotation({0, -1, 0}) * math::kForward, {0, -1, 0});
  EXPECT_NEAR(math::DeltaAngle(350, 10), 20, 1e-4);
  EXPECT_NEAR(math::SignedAngle(math::kForward, math::kRight, math::kUp), 90, 1e-3);
}

TEST(Transform, ChangeStampsFollowWritesThatChangeAValueAndTheParentChain) {
  World w;
  GameObject& root = w.CreateObject("root");
  GameObject& mid = w.CreateObject("mid", &root);
  GameObject& leaf = w.CreateObject("leaf", &mid);
  GameObject& other = w.CreateObject("other");
  Transform& l = leaf.transform();
  struct Case {
    const char* write;
    std::function<void()> apply;
    bool leafChanged, leafBelowMidChanged;
  } cases[] = {
      {"nothing", [] {}, false, false},
      {"the leaf's position, to the value it holds", [&] { l.SetLocalPosition(l.localPosition()); }, false, false},
      {"the root's rotation, to the value it holds", [&] { root.transform().SetRotation(math::Identity()); }, false,
       false},
      {"the leaf's position", [&] { l.SetLocalPosition({1, 0, 0}); }, true, true},
      {"the leaf's scale", [&] { l.SetLocalScale({2, 2, 2}); }, true, true},
      {"the root's position", [&] { root.transform().SetPosition({0, 1, 0}); }, true, false},
      {"the mid's rotation", [&] { mid.transform().Rotate({0, 10, 0}); }, true, false},
      {"the leaf's parent", [&] { l.SetParent(&other.transform(), false); }, true, true},
  };
  // The cases share one hierarchy and run in order, so each write starts from what the earlier
  // ones left. The reparenting comes last because it takes the leaf out from under mid.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.write);
    const std::uint64_t reading = Transform::ReadChangeClock();
    c.apply();
    EXPECT_EQ(l.ChangedSince(reading), c.leafChanged);
    // Naming mid limits the question to the chain below it: a write to mid or root doesn't count,
    // a write to the leaf does.
    EXPECT_EQ(l.ChangedSince(reading, &mid.transform()), c.leafBelowMidChanged);
    EXPECT_FALSE(l.ChangedSince(Transform::ReadChangeClock())) << "a new reading sees no change";
  }
}
