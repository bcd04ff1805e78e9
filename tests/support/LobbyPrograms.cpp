/*
 * Starts the lobby and game server programs for tests, each logging to a file named after it in
 * the test's folder. StartLobbyProgram waits until the lobby answers over HTTP, and the port it
 * returns is what StartAnnouncedServer needs as lobbyPort.
 */
#include "tests/support/LobbyPrograms.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/web/HttpClient.h"
#include "tests/support/TestPaths.h"

namespace testsupport {

int StartLobbyProgram(ChildProcess& lobby, const std::string& lobbyBin, const std::string& dir,
                      const std::vector<std::string>& storage, const std::string& name) {
  const int port = FreePort();
  std::vector<std::string> args = {"--port", std::to_string(port), "--bind", "127.0.0.1"};
  args.insert(args.end(), storage.begin(), storage.end());
  EXPECT_TRUE(lobby.Start(lobbyBin, args, dir + "/" + name + ".log"));
  // The pauses allow about five seconds, 200 times 25 ms, plus the time of the requests. On
  // failure the log goes into the test report and the port is 0.
  for (int i = 0; i < 200; ++i) {
    if (engine::web::HttpGet("127.0.0.1", port, "/get_servers", 1).status == 200) return port;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  ADD_FAILURE() << "the lobby did not come up:\n" << ReadFile(dir + "/" + name + ".log");
  return 0;
}

bool StartAnnouncedServer(ChildProcess& server, const std::string& serverBin, const std::string& dir, int lobbyPort,
                          const std::string& name, int seconds) {
  // True means that the process was started; nothing here waits for it to appear in the lobby.
  return server.Start(serverBin,
                      {"--port", "0", "--name", name, "--lobby", "127.0.0.1:" + std::to_string(lobbyPort),
                       "--data-dir", dir + "/" + name, "--seconds", std::to_string(seconds), "--content",
                       ContentDir()},
                      dir + "/" + name + ".log");
}

}  // namespace testsupport
