// A real ENet server on 127.0.0.1 with players fighting, under what an
// attacker sends: empty and oversized datagrams, and connection requests
// that are never followed up. The players keep playing and new ones get in.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/core/Log.h"
#include "engine/net/EnetTransport.h"
#include "engine/net/NetServer.h"
#include "tests/support/NetFixture.h"
#include "tests/support/RawUdp.h"

using namespace engine;
using namespace engine::net;
using namespace netfixture;

namespace {

class EnetFlood : public ::testing::Test {
 protected:
  EnetFlood() : h(Net::Enet) { log.Silence(getenv("NET_TEST_LOG") == nullptr); }
  void SetUp() override {
    h.host().net->maxConnections = 4;
    ASSERT_TRUE(h.StartServer());
    port = h.host().net->boundPort();
    h.AddClient();
    h.AddClient();
    ASSERT_TRUE(h.RunUntil([&] { return Harness::LocalPlayer(h.client(0)) && Harness::LocalPlayer(h.client(1)); }));
  }
  // A command from client 1 reaches the server within `frames` frames.
  bool CommandArrives(int value, int frames) {
    FixturePlayer* mine = Harness::LocalPlayer(h.client(0));
    FixturePlayer* onServer = mine ? Harness::Copy<FixturePlayer>(h.host(), mine->netId()) : nullptr;
    if (!onServer) return false;
    mine->SetValue(value);
    return h.RunUntil([&] { return onServer->value == value; }, frames);
  }
  TransportStats ServerStats() { return h.host().net->server()->transport()->stats(); }
  int Logged(const std::string& part) const {
    int n = 0;
    for (const LogLine& l : log.lines()) n += l.level == LogLevel::Warning && l.text.find(part) != std::string::npos;
    return n;
  }
  bool BothPlaying() { return h.client(0).net->isClientConnected() && h.client(1).net->isClientConnected(); }

  LogCapture log;
  Harness h;
  std::uint16_t port = 0;
};

TEST_F(EnetFlood, EmptyAndOversizedDatagramsCostNoPlayerItsCommands) {
  rawudp::Socket attacker;
  ASSERT_TRUE(attacker.ok());
  const std::vector<std::uint8_t> oversized(5000, 0xAB);
  // A backlog as large as the socket buffer takes, then a steady flood
  // (6,000 a second) while the players send commands.
  for (int i = 0; i < 3000; ++i) attacker.SendTo(port, nullptr, 0);
  for (int round = 1; round <= 6; ++round) {
    for (int frame = 0; frame < 10; ++frame) {
      for (int i = 0; i < 100; ++i) attacker.SendTo(port, nullptr, 0);
      attacker.SendTo(port, oversized);
      h.Step();
    }
    for (int i = 0; i < 100; ++i) attacker.SendTo(port, nullptr, 0);
    EXPECT_TRUE(CommandArrives(round, 5)) << "round " << round;
  }
  EXPECT_TRUE(BothPlaying());
  EXPECT_GT(ServerStats().datagramsDiscarded, 1000u);
  EXPECT_EQ(Logged("empty or oversized datagrams discarded"), 1);  // one line per interval
}

TEST_F(EnetFlood, UnansweredConnectionRequestsLeaveRoomForRealJoins) {
  struct Shape {
    const char* what;
    int addresses;  // 127.0.0.2 and up
  };
  for (const Shape& shape : {Shape{"from one address", 1}, Shape{"from many addresses", 24}}) {
    SCOPED_TRACE(shape.what);
    std::vector<std::unique_ptr<rawudp::Socket>> attackers;
    for (int i = 0; i < 24; ++i)
      attackers.push_back(std::make_unique<rawudp::Socket>("127.0.0." + std::to_string(2 + i % shape.addresses)));
    std::uint32_t connectId = 1;
    // 300 requests a second, round the sockets: fifty times what filled the
    // whole peer table for half a minute.
    const auto start = std::chrono::steady_clock::now();
    auto flood = [&] {
      const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      for (; connectId < 300 * elapsed + 1; ++connectId)
        attackers[connectId % attackers.size()]->SendTo(port, rawudp::ConnectRequest(connectId));
    };
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500)) {
      flood();
      h.Step();
    }
    Machine& late = h.AddClient();
    const bool joined = h.RunUntil(
        [&] {
          flood();
          return Harness::LocalPlayer(late) != nullptr;
        },
        3000);
    EXPECT_TRUE(joined);
    EXPECT_TRUE(BothPlaying());
    EXPECT_TRUE(CommandArrives(static_cast<int>(connectId), 10));
    late.net->StopClient();
    h.Step(5);
  }
  EXPECT_GT(ServerStats().requestsShed, 100u);
  EXPECT_EQ(Logged("connection requests shed"), 1);  // one line per interval, however many
}

TEST_F(EnetFlood, AnUnansweredRequestExpiresAndOneAddressHoldsFewSlots) {
  std::vector<std::unique_ptr<rawudp::Socket>> attackers;
  for (int i = 0; i < 10; ++i) {
    attackers.push_back(std::make_unique<rawudp::Socket>("127.0.0.3"));
    attackers.back()->SendTo(port, rawudp::ConnectRequest(100 + static_cast<std::uint32_t>(i)));
  }
  h.Step(5);
  const UnverifiedLimits limits;
  EXPECT_EQ(ServerStats().requestsShed, static_cast<std::uint64_t>(10 - limits.perAddress));
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limits.lifetime + 0.5);
  while (std::chrono::steady_clock::now() < until) h.Step();
  EXPECT_EQ(ServerStats().requestsShed, 10u);
  EXPECT_TRUE(BothPlaying());
}

}  // namespace
