// Dedicated servers announce themselves to the real lobby service; the list
// shows them, their game ports answer the ping, and a stopped server leaves
// the list within 30 s. With Redis, two lobby processes serve one list.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/net/ServerQuery.h"
#include "engine/web/HttpClient.h"
#include "game/lobby/ServerInformation.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LobbyPrograms.h"
#include "tests/support/TestPaths.h"

using testsupport::ChildProcess;

namespace {

using Clock = std::chrono::steady_clock;

// Each test has its own temporary folder, which holds the logs and data of the processes it
// starts. The helpers start real programs on this machine and look at them from outside, over
// HTTP, the query port or the command line.
class LobbyEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { dir = testsupport::MakeTempDir("lobby-e2e"); }

  int StartLobby(ChildProcess& lobby, const std::vector<std::string>& storage, const std::string& name) {
    return testsupport::StartLobbyProgram(lobby, TARNOVA_LOBBY_BIN, dir, storage, name);
  }
  void StartServer(ChildProcess& server, int lobbyPort, const std::string& name) {
    EXPECT_TRUE(testsupport::StartAnnouncedServer(server, TARNOVA_SERVER_BIN, dir, lobbyPort, name));
  }
  // A body that cannot be read gives an empty list, not a failure, so WaitForList can poll a lobby
  // that is not answering properly yet.
  std::vector<game::ServerInformation> List(int lobbyPort) {
    const auto r = engine::web::HttpGet("127.0.0.1", lobbyPort, "/get_servers", 2);
    std::string error;
    auto list = game::ReadServerList(r.body, &error);
    return list ? *list : std::vector<game::ServerInformation>{};
  }
  // Waits until the list satisfies done (true) or the time is up.
  bool WaitForList(int lobbyPort, double seconds, const std::function<bool(const std::vector<game::ServerInformation>&)>& done) {
    // The time limit is checked only between polls, so a slow request can carry the wait somewhat
    // past it.
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < until) {
      if (done(List(lobbyPort))) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
  }
  static bool Has(const std::vector<game::ServerInformation>& list, const std::string& name) {
    for (const auto& s : list)
      if (s.serverName == name) return true;
    return false;
  }
  // Runs the lobby program as an operator's command and returns its exit code, or -1 when it could
  // not be started or did not exit normally. Output is appended to out, so a caller that reuses
  // the string clears it first.
  int Run(const std::vector<std::string>& args, std::string* out) {
    std::string command = std::string("'") + TARNOVA_LOBBY_BIN + "'";
    // Single quotes keep an argument with spaces, such as "Double XP weekend", in one piece; an
    // argument must not contain a single quote itself.
    for (const std::string& a : args) command += " '" + a + "'";
    command += " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    // The pipe is read to its end before pclose, as a program with more output than the pipe holds
    // would otherwise block while being waited for.
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) out->append(buffer, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string dir;
};

}  // namespace

TEST_F(LobbyEndToEnd, ServersAppearAnswerThePingAndLeaveWithin30SecondsOfStopping) {
  ChildProcess lobby, alpha, bravo;
  const int lobbyPort = StartLobby(lobby, {"--data-dir", dir + "/lobby"}, "lobby");
  StartServer(alpha, lobbyPort, "Alpha");
  StartServer(bravo, lobbyPort, "Bravo");
  ASSERT_TRUE(WaitForList(lobbyPort, 60, [](const auto& l) { return Has(l, "Alpha") && Has(l, "Bravo"); }))
      << testsupport::ReadFile(dir + "/Alpha.log");
  for (const game::ServerInformation& s : List(lobbyPort)) {
    EXPECT_EQ(s.address, "localhost");
    EXPECT_EQ(s.mapId, "warehouse");
    // The query goes to the port from the list entry, which proves that the announced port is the
    // one the game server really answers on.
    EXPECT_TRUE(engine::net::QueryServer("127.0.0.1", static_cast<std::uint16_t>(s.port), 3)) << s.serverName;
  }
  // The operators' command reads the file, written within a fraction of a second.
  std::string out;
  // The file may lag behind the list in memory, so the command is tried up to 20 times, 100 ms
  // apart. The first pass always runs because out starts empty.
  for (int i = 0; i < 20 && out.find("\"serverName\":\"Alpha\"") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    out.clear();
    ASSERT_EQ(Run({"servers", "--data-dir", dir + "/lobby"}, &out), 0);
  }
  EXPECT_NE(out.find("\"serverName\":\"Alpha\""), std::string::npos) << out;

  EXPECT_EQ(alpha.Stop(), 0);
  // The clock starts once Stop has returned, so the server's own shutdown time does not count.
  const auto stopped = Clock::now();
  ASSERT_TRUE(WaitForList(lobbyPort, 35, [](const auto& l) { return !Has(l, "Alpha"); }));
  // The extra second over the promised 30 covers the 200 ms between polls and the requests
  // themselves; the 35 s wait above is longer, so a late removal is reported here with its
  // measured time.
  EXPECT_LE(std::chrono::duration<double>(Clock::now() - stopped).count(), 31.0);
  // Bravo still being listed shows that only the stopped server was dropped and that the lobby
  // still serves its list.
  EXPECT_TRUE(Has(List(lobbyPort), "Bravo"));
  EXPECT_EQ(lobby.Stop(), 0);  // a clean stop on SIGTERM
  EXPECT_NE(testsupport::ReadFile(lobby.logPath()).find("tarnova-lobby: stopping on SIGTERM"), std::string::npos);
}

TEST_F(LobbyEndToEnd, TwoLobbiesSharingOneRedisServeOneList) {
  // Declared before the processes that use it, so it is destroyed after them.
  testsupport::RedisServer redis;
  std::string why;
  if (testsupport::RedisServer::Binary().empty()) GTEST_SKIP() << "redis-server is not installed";
  ASSERT_TRUE(redis.Start(dir, &why)) << why;
  ChildProcess first, second, server;
  const int firstPort = StartLobby(first, {"--redis", redis.address()}, "first");
  const int secondPort = StartLobby(second, {"--redis", redis.address()}, "second");
  StartServer(server, firstPort, "Shared");
  // The server announces itself to the first lobby only, so finding it through the second proves
  // that the entry travelled through Redis.
  ASSERT_TRUE(WaitForList(secondPort, 60, [](const auto& l) { return Has(l, "Shared"); }))
      << testsupport::ReadFile(dir + "/Shared.log");
  std::string out;
  ASSERT_EQ(Run({"announce", "--redis", redis.address(), "--language", "English", "Double XP weekend"}, &out), 0);
  // The message was stored by a separate command process, so the lobby must read it from Redis.
  // The expected body is a JSON string, hence the inner quotes.
  EXPECT_EQ(engine::web::HttpGet("127.0.0.1", firstPort, "/get_recent_messages?language=English").body,
            "\"Double XP weekend\"");
  EXPECT_EQ(engine::web::HttpGet("127.0.0.1", secondPort, "/send_feedback?text=nice").body, "\"ok\"");
  out.clear();
  // Feedback sent to the second lobby is read back by a command that knows only the Redis address.
  ASSERT_EQ(Run({"feedback", "--redis", redis.address()}, &out), 0);
  EXPECT_NE(out.find("\"text\":\"nice\""), std::string::npos) << out;
}
