/*
 * Runs a host and one client over the in-memory network under simulated link conditions, set
 * before the host starts so that joining goes through them too. One case adds pure delay and
 * compares round-trip time and clock at both ends; the other adds jitter, loss and reordering and
 * checks that calls arrive complete and in order.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/net/NetworkConnection.h"
#include "tests/support/NetFixture.h"

using namespace engine;
using namespace engine::net;
using namespace netfixture;

TEST(NetworkTime, MeasuresTheSimulatedTwoWayDelayOnBothSides) {
  LogCapture log;
  log.Silence();
  Harness h(Net::Memory);
  h.memory().SetConditions({.latency = 0.050});  // 100 ms two-way
  ASSERT_TRUE(h.StartHost());
  Machine& c = h.AddClient();
  h.Step(180);  // three seconds
  ASSERT_TRUE(c.net->isClientConnected());
  EXPECT_NEAR(c.net->rtt(), 0.100, 0.010);
  NetworkConnection* onServer = h.host().net->connection(c.net->clientConnectionId());
  ASSERT_NE(onServer, nullptr);
  EXPECT_NEAR(onServer->rtt(), 0.100, 0.010);
  // The client's estimate of the server's clock.
  EXPECT_NEAR(c.net->networkTime(), h.host().net->networkTime(), 0.010);
  // The host's own client reports exactly zero: the simulated latency does not enter its figure.
  EXPECT_EQ(h.host().net->rtt(), 0.0);
}

TEST(NetworkTime, ReliableTrafficKeepsItsOrderOverALossyReorderingLink) {
  LogCapture log;
  log.Silence();
  Harness h(Net::Memory);
  h.memory().SetConditions({.latency = 0.04, .jitter = 0.03, .loss = 0.3, .reorder = 0.3});
  ASSERT_TRUE(h.StartHost());
  Machine& c = h.AddClient();
  ASSERT_TRUE(h.RunUntil([&] { return Harness::LocalPlayer(c) != nullptr; }));
  FixturePlayer* server = Harness::Copy<FixturePlayer>(h.host(), Harness::LocalPlayer(c)->netId());
  for (int i = 0; i < 50; ++i) {
    server->Announce(std::to_string(i), {});
    h.Step();
  }
  FixturePlayer* own = Harness::LocalPlayer(c);
  // All fifty must be there before the loop below indexes up to 49.
  ASSERT_TRUE(h.RunUntil([&] { return own->announcements.size() == 50; }));
  for (int i = 0; i < 50; ++i) EXPECT_EQ(own->announcements[i], std::to_string(i));
  EXPECT_TRUE(c.net->isClientConnected());
}
