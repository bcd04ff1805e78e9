// A player's soldier moves on its owner's machine; the server applies and
// relays it, and another client shows it smoothly, at 30 updates a second
// and 150 ms of two-way delay.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "tests/support/NetFixture.h"

using namespace engine;
using namespace engine::net;
using namespace netfixture;

TEST(TransformSync, OwnerMovementReachesTheServerAndOthersSmoothly) {
  LogCapture log;
  log.Silence();
  Harness h(Net::Memory);
  h.memory().SetConditions({.latency = 0.075, .jitter = 0.01, .loss = 0.05});
  ASSERT_TRUE(h.StartHost());
  Machine& a = h.AddClient();
  Machine& b = h.AddClient();
  ASSERT_TRUE(h.RunUntil([&] { return a.net->spawnedObjects().size() == 3 && b.net->spawnedObjects().size() == 3; }));
  FixturePlayer* mine = Harness::LocalPlayer(a);
  const NetId id = mine->netId();
  Transform& body = mine->transform();
  Transform& mount = *body.Find("cameraHold");
  Transform& onServer = Harness::Copy<FixturePlayer>(h.host(), id)->transform();
  Transform& onB = Harness::Copy<FixturePlayer>(b, id)->transform();

  const float speed = 3.0f;  // metres per second along +x, turning 30 degrees per second
  float maxStep = 0;
  Vec3 previous = onB.position();
  for (int frame = 0; frame < 240; ++frame) {
    const float t = static_cast<float>(frame) * Harness::kFrame;
    body.SetPosition(Vec3(speed * t, 0.5f, 2.0f));
    body.SetEulerAngles(Vec3(0, 30.0f * t, 0));
    mount.SetLocalEulerAngles(Vec3(20.0f, 0, 0));
    h.Step();
    if (frame > 60) maxStep = std::max(maxStep, math::Distance(onB.position(), previous));
    previous = onB.position();
  }
  const float perFrame = speed * Harness::kFrame;  // 5 cm
  // Interpolated: no frame jumps much further than the soldier really moved.
  EXPECT_LT(maxStep, perFrame * 2.5f);
  EXPECT_GT(maxStep, perFrame * 0.5f);
  // The server is one trip behind, the other client two trips and its buffer.
  const float x = speed * 239 * Harness::kFrame;
  EXPECT_NEAR(onServer.position().x, x - speed * 0.075f, 0.25f);
  EXPECT_NEAR(onB.position().x, x - speed * (0.15f + 0.1f), 0.35f);
  EXPECT_NEAR(onB.position().y, 0.5f, 0.01f);
  EXPECT_NEAR(math::DeltaAngle(onB.eulerAngles().y, 30.0f * 239 * Harness::kFrame), 30.0f * 0.25f, 3.0f);
  Transform* mountOnB = onB.Find("cameraHold");
  EXPECT_NEAR(mountOnB->localEulerAngles().x, 20.0f, 0.3f);

  // When the owner stops, everyone comes to rest where it stopped.
  h.Step(90);
  EXPECT_NEAR(onB.position().x, body.position().x, 0.01f);
  EXPECT_NEAR(onServer.position().x, body.position().x, 0.01f);
}

TEST(TransformSync, ServerDrivenObjectsMoveOnClients) {
  LogCapture log;
  log.Silence();
  Harness h(Net::Memory);
  ASSERT_TRUE(h.StartHost());
  Machine& a = h.AddClient();
  GameObject* crate = h.host().net->Instantiate("Crate", Vec3(0, 0, 0));
  h.host().net->Spawn(*crate);
  const NetId id = crate->GetComponent<FixtureSoldier>()->netId();
  ASSERT_TRUE(h.RunUntil([&] { return Harness::Copy<FixtureSoldier>(a, id) != nullptr; }));
  const Quat turned = math::Euler(15, 100, 5);
  crate->transform().SetPositionAndRotation(Vec3(10, 2, -4), turned);
  h.Step(60);
  Transform& copy = Harness::Copy<FixtureSoldier>(a, id)->transform();
  EXPECT_NEAR(math::Distance(copy.position(), Vec3(10, 2, -4)), 0, 0.01f);
  EXPECT_LT(math::Angle(copy.rotation(), turned), 0.3f);

  // Nobody but the owner may move a client-driven soldier: the server keeps the owner's pose.
  FixturePlayer* own = Harness::LocalPlayer(a);
  FixturePlayer* hostPlayer = Harness::LocalPlayer(h.host());
  auto* hostOnA = Harness::Copy<FixturePlayer>(a, hostPlayer->netId());
  hostOnA->transform().SetPosition(Vec3(99, 0, 0));  // a moves its copy of the host's player
  own->transform().SetPosition(Vec3(1, 0, 0));
  h.Step(30);
  EXPECT_NEAR(hostPlayer->transform().position().x, 0.0f, 0.01f);
  EXPECT_NEAR(Harness::Copy<FixturePlayer>(h.host(), own->netId())->transform().position().x, 1.0f, 0.01f);
}
