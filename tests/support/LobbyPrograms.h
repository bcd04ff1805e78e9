#pragma once
// The lobby service and dedicated servers as real programs on loopback, for
// the end-to-end tests of the lobby and the menu's server browser.
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace testsupport {

// Starts `lobbyBin` on a free port of 127.0.0.1 with the storage options,
// logging to dir/NAME.log, and waits until it answers the list request. The
// port, or 0 (a test failure added) when it did not come up.
int StartLobbyProgram(ChildProcess& lobby, const std::string& lobbyBin, const std::string& dir,
                      const std::vector<std::string>& storage, const std::string& name);
// Starts a dedicated server named NAME on a free game port that announces
// itself to the lobby on 127.0.0.1:lobbyPort (data and log in dir).
bool StartAnnouncedServer(ChildProcess& server, const std::string& serverBin, const std::string& dir, int lobbyPort,
                          const std::string& name, int seconds = 150);

}  // namespace testsupport
