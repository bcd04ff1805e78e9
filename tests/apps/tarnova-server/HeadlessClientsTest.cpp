// Headless players against a real match server over ENet (the server steps
// on a thread of its own): a refused player does not end the others' run,
// and players who all lose their connection make the run fail.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "apps/tarnova-server/HeadlessClients.h"
#include "game/match/MatchWorld.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/match/MultiplayerManager.h"
#include "tests/support/TestPaths.h"

namespace {

using Clock = std::chrono::steady_clock;

class MatchServer {
 public:
  explicit MatchServer(int maxPlayers) {
    game::MatchWorldOptions o;
    o.contentDir = testsupport::ContentDir();
    o.dataDir = testsupport::MakeTempDir("headless-server");
    o.onlyMaps = {"warehouse"};
    o.configure = [maxPlayers](game::MultiplayerManager& m) {
      m.mapId = "warehouse";
      m.isDedicatedServer = true;
      m.networkPort = 0;
      m.listenAddress = "127.0.0.1";
      m.maxConnections = maxPlayers;
    };
    std::string error;
    match_ = game::MatchWorld::Make(o, &error);
    if (!match_.world) {
      ADD_FAILURE() << error;
      return;
    }
    if (!match_.manager->StartServer()) {
      ADD_FAILURE() << match_.manager->lastError();
      return;
    }
    port_ = match_.manager->boundPort();
    thread_ = std::thread([this] {
      int playedOn = 0;
      while (!quit_) {
        if (freezeWith_ > 0 && static_cast<int>(match_.manager->players.size()) >= freezeWith_ && ++playedOn > 60)
          frozen_ = true;
        if (!frozen_) match_.world->Step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
      }
    });
  }
  ~MatchServer() {
    quit_ = true;
    if (thread_.joinable()) thread_.join();
  }
  std::uint16_t port() const { return port_; }
  // Once `players` have played for a second, stops answering anyone, as a
  // server that hangs or whose link breaks.
  void FreezeWith(int players) { freezeWith_ = players; }

 private:
  game::MatchWorld match_;
  std::uint16_t port_ = 0;
  std::atomic<bool> quit_{false}, frozen_{false};
  std::atomic<int> freezeWith_{0};
  std::thread thread_;
};

int Errors(const engine::LogCapture& log, const std::string& part) {
  int n = 0;
  for (const engine::LogLine& l : log.lines())
    n += l.level == engine::LogLevel::Error && l.text.find(part) != std::string::npos;
  return n;
}

server::HeadlessClientOptions Players(int n, double seconds, std::uint16_t port) {
  server::HeadlessClientOptions o;
  o.contentDir = testsupport::ContentDir();
  o.host = "127.0.0.1";
  o.port = port;
  o.clients = n;
  o.seconds = seconds;
  return o;
}

TEST(HeadlessClients, ARefusedPlayerLeavesTheOthersPlaying) {
  engine::LogCapture log;
  log.Silence();
  MatchServer match(2);
  ASSERT_NE(match.port(), 0);
  testing::internal::CaptureStdout();
  const auto start = Clock::now();
  EXPECT_EQ(server::RunHeadlessClients(Players(3, 3, match.port())), 1);
  const double took = std::chrono::duration<double>(Clock::now() - start).count();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(Errors(log, "The server is full."), 1);
  EXPECT_GE(took, 2.9);  // the two others played to the end
  EXPECT_NE(out.find("Player 1: delay"), std::string::npos);
}

TEST(HeadlessClients, PlayersWhoAllLoseTheirConnectionFailTheRun) {
  engine::LogCapture log;
  log.Silence();
  MatchServer match(4);
  ASSERT_NE(match.port(), 0);
  match.FreezeWith(2);
  testing::internal::CaptureStdout();
  const auto start = Clock::now();
  EXPECT_EQ(server::RunHeadlessClients(Players(2, 60, match.port())), 1);
  const double took = std::chrono::duration<double>(Clock::now() - start).count();
  testing::internal::GetCapturedStdout();
  EXPECT_LT(took, 30);  // ended when the last one was gone, not at 60 s
  EXPECT_EQ(Errors(log, "The connection to the server was lost."), 2);
}

}  // namespace
