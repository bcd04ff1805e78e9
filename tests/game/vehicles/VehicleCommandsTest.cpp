// A player's vehicle commands over the in-memory network: boarding, driving
// and leaving as the host decides, and what the client's copy shows.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/vehicles/TankController.h"
#include "game/vehicles/TankProp.h"
#include "tests/game/combat/CombatFixture.h"

using namespace game;
using combat::ClientArena;
using combat::kArena;
using engine::Vec3;

// One tank exists here as three objects: the host's, Alice's copy and Bob's copy. Each player
// gives orders through the copy in its own client's world, and the results are read from the
// host's tank or waited for on a client.
TEST(VehicleCommands, APlayerBoardsDrivesAndLeavesATankFromItsClient) {
  engine::LogCapture log;
  log.Silence();
  ClientArena arena;
  auto joined = arena.Join({"Alice", "Bob"});
  ASSERT_TRUE(arena.Place(*joined[0], {3, 0, 0}, 0));
  engine::World& sw = *arena.harness.server().world;
  {
    engine::World::CreationScope scope(sw);
    engine::GameObject& marker = sw.CreateObject("Tank0");
    marker.transform().SetPosition(kArena);
    arena.harness.server().registry->map.tanks.emplace_back(&marker.AddComponent<TankProp>());
  }
  // AddTanks creates vehicles from the map's list of placements, so the marker must be in that
  // list before this call.
  arena.manager->AddTanks();
  TankController* server = arena.manager->tanks.at(0).get();
  MultiplayerPlayer* alice = joined[0]->LocalPlayer();
  MultiplayerPlayer* bob = joined[1]->LocalPlayer();
  // Each client lists the vehicle it was sent.
  ASSERT_TRUE(arena.harness.RunUntil([&] { return joined[0]->manager->tanks.size() == 1; }));
  TankController* mine = joined[0]->manager->tanks[0].get();
  ASSERT_NE(mine, nullptr);

  alice->GetInTank(mine);
  // Boarding is only a request, so the test steps the network until Alice's own copy shows the
  // seat the host gave her.
  ASSERT_TRUE(arena.harness.RunUntil([&] { return alice->inTank.get() && alice->currentTank.get() == mine; }));
  EXPECT_EQ(server->Occupant(), arena.ServerCopy(*alice));
  EXPECT_TRUE(mine->vehicleCamera->activeSelf()) << "the local occupant looks through the vehicle's camera";

  // Bob's orders for Alice's tank are ignored; hers drive it.
  ASSERT_TRUE(arena.harness.RunUntil([&] { return joined[1]->manager->tanks.size() == 1; }));
  TankController* his = joined[1]->manager->tanks[0].get();
  for (int i = 0; i < 20; ++i) {
    bob->MoveAndRotateTank({0, 1}, {0, 0}, his);
    bob->GetOutOfTank(his);
    arena.harness.Step();
  }
  // Bob sent 20 drive orders and 20 orders to get out, yet the tank has not moved and Alice keeps
  // her seat.
  EXPECT_LT(engine::math::Distance(server->transform().position(), kArena), 0.01f);
  EXPECT_EQ(server->Occupant(), arena.ServerCopy(*alice));
  for (int i = 0; i < 60; ++i) {
    alice->MoveAndRotateTank({0, 1}, {0, 0}, mine);
    arena.harness.Step();
  }
  // The marker was not turned, so forward is +Z. Testing z instead of distance also catches a tank
  // that drives the wrong way.
  EXPECT_GT(server->transform().position().z - kArena.z, 3);
  ASSERT_TRUE(arena.harness.RunUntil(
      [&] { return engine::math::Distance(mine->transform().position(), server->transform().position()) < 0.1f; }))
      << "the client's copy follows the host's";

  alice->GetOutOfTank(mine);
  // Both sides are awaited: the client's flag and the host's seat may change in different steps.
  ASSERT_TRUE(arena.harness.RunUntil([&] { return !alice->inTank.get() && !server->IsOccupied(); }));
  EXPECT_FALSE(mine->vehicleCamera->activeSelf());
}
