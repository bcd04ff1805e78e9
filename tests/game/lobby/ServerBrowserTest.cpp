// The browser's reading of the lobby's list and its rows.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/net/ServerQuery.h"
#include "game/lobby/LobbyService.h"
#include "game/lobby/ServerCatalog.h"
#include "game/lobby/ServerInformation.h"

using namespace game;

namespace {

ServerInformation Server(const std::string& name, int players) {
  ServerInformation s;
  s.address = "10.0.0.1";
  s.serverName = name;
  s.port = 7777;
  s.gameMode = 1;
  s.mapId = "warehouse";
  s.currentPlayers = players;
  return s;
}

// Builds the browser by hand in a world of its own: a list object, a row template below it and the
// catalog, with callbacks that record instead of act. The world owns the objects, so catalog is a
// plain pointer that is valid only as long as the world.
class ServerBrowser : public ::testing::Test {
 protected:
  ServerBrowser() {
    log.Silence();
    engine::World::CreationScope scope(world);
    engine::GameObject& list = world.CreateObject("List");
    engine::GameObject& row = world.CreateObject("RowTemplate", &list);
    // The first row takes the template's place, so y = -20 is the start of the row positions
    // checked below.
    row.transform().SetLocalPosition({0, -20, 0});
    row.SetActive(false);
    catalog = &world.CreateObject("Browser").AddComponent<ServerCatalog>();
    catalog->rowTemplate = &row;
    // A factor other than 1 shows where scaling applies: it doubles the distance between rows but
    // leaves contentHeight alone.
    catalog->scaleFactor = 2;
    // The brackets mark text that went through translation, so a raw key in a row would show up.
    catalog->translate = [](const std::string& key) { return "[" + key + "]"; };
    catalog->joinGame = [this](const std::string& address, int port) { joins.push_back(address + ":" + std::to_string(port)); };
  }
  // Plain pointers taken from the current handles. Call it again after a refresh or a new list, as
  // the earlier rows may be gone.
  std::vector<ServerCatalogItem*> Rows() {
    std::vector<ServerCatalogItem*> out;
    for (auto& h : catalog->spawnedServerListings) out.push_back(h.get());
    return out;
  }

  engine::LogCapture log;
  engine::World world;
  ServerCatalog* catalog = nullptr;
  std::vector<std::string> joins;
};

}  // namespace

TEST_F(ServerBrowser, OneEscapedRecordGivesOneFilledRow) {
  // The body is a JSON string whose content is itself a JSON object, hence the quotes escaped once
  // for JSON and again for C++.
  catalog->ShowServerList(
      "\"{\\\"address\\\":\\\"10.1.2.3\\\",\\\"serverName\\\":\\\"Dunes\\\",\\\"port\\\":7777,\\\"gameMode\\\":2,"
      "\\\"mapId\\\":\\\"desert\\\",\\\"currentPlayers\\\":3}\"");
  auto rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->totalPlayersText, "3/12");
  EXPECT_EQ(rows[0]->serverNameText, "Dunes");
  EXPECT_EQ(rows[0]->mapNameText, "[desert]");
  EXPECT_EQ(rows[0]->gameModeText, "[Survival]");
  EXPECT_EQ(rows[0]->pingText, "--");
  EXPECT_EQ(rows[0]->serverAddress, "10.1.2.3");
  EXPECT_EQ(rows[0]->serverPort, 7777);
  // One row of 87.5 plus a fixed 30 gives 117.5.
  EXPECT_FLOAT_EQ(catalog->contentHeight, 87.5f + 30);
}

TEST_F(ServerBrowser, RowsAreOrderedByPlayersWithTiesInResponseOrderAndPlacedDownTheList) {
  // The lobby's own list body, read back by the browser.
  catalog->ShowServerList(LobbyService::ListBody({Server("first", 2), Server("busy", 9), Server("second", 2)}));
  auto rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]->serverNameText, "busy");
  EXPECT_EQ(rows[1]->serverNameText, "first");
  EXPECT_EQ(rows[2]->serverNameText, "second");
  // The step is 87.5 * 2 = 175, so the three rows sit at y = -20, -195 and -370.
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_FLOAT_EQ(rows[i]->transform().localPosition().y, -20 - 87.5f * static_cast<float>(i) * 2);
  EXPECT_FLOAT_EQ(catalog->contentHeight, 3 * 87.5f + 30);
  EXPECT_EQ(rows[0]->transform().parent(), catalog->rowTemplate->transform().parent());
}

TEST_F(ServerBrowser, NameWithABackslashLosesIt) {
  // The body holds a\\b, which becomes a\b once the outer string is decoded. Read as JSON again,
  // that would be a backspace character, so the expected "ab" shows that the backslash is dropped
  // first. The null error pointer shows that a caller may leave the reason out.
  auto list = ReadServerList("\"{\\\"serverName\\\":\\\"a\\\\b\\\",\\\"currentPlayers\\\":1}\"", nullptr);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ(list->at(0).serverName, "ab");
}

TEST_F(ServerBrowser, EmptyOrMalformedListsShowNoRows) {
  catalog->ShowServerList("");
  // An empty body is the lobby's normal answer when nothing is listed, so it gives a message and
  // no error.
  EXPECT_TRUE(log.Contains("no servers!"));
  // One bad piece fails the whole list.
  catalog->ShowServerList(
      "\"{\\\"currentPlayers\\\":1}|{\\\"currentPlayers\\\":\\\"many\\\"}\"");
  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "server list: currentPlayers must be an integer"));
  // In turn: no quoted string, a quoted string with nothing in it (unlike an empty body, this is
  // an error), a record that is not an object, and a port too large for a 32-bit integer. Each
  // must also leave a reason.
  for (const char* body : {"x", "\"\"", "\"[1,2]\"", "\"{\\\"port\\\":99999999999}\""}) {
    std::string error;
    EXPECT_FALSE(ReadServerList(body, &error)) << body;
    EXPECT_FALSE(error.empty()) << body;
  }
}

TEST_F(ServerBrowser, FullServerCannotBeJoinedAndQuickJoinPrefersOneWithRoom) {
  catalog->ShowServerList(LobbyService::ListBody({Server("full", 12)}));
  // Rows()[0] is full at 12 of 12. The row refuses the join itself, so quick join is covered by
  // the same check.
  Rows()[0]->JoinGame();
  catalog->JoinRandomServer();
  EXPECT_TRUE(joins.empty());

  // With rows of 0 and 12 players both are candidates; only the empty one joins.
  catalog->RefreshServers();
  EXPECT_TRUE(log.Contains("destroy"));
  world.Step(0.02f);
  auto empty = Server("empty", 0);
  empty.address = "10.0.0.2";
  catalog->ShowServerList(LobbyService::ListBody({Server("full", 12), empty}));
  // The pick is random. If both rows are equally likely, 40 tries miss one of them about once in
  // 2^39 runs, so the two checks on the number of joins are reliable.
  for (int i = 0; i < 40; ++i) catalog->JoinRandomServer();
  EXPECT_FALSE(joins.empty());
  for (const std::string& j : joins) EXPECT_EQ(j, "10.0.0.2:7777");
  EXPECT_LT(joins.size(), 40u);  // the full row was picked too, and refused

  // A row with room is always the pick.
  joins.clear();
  catalog->RefreshServers();
  world.Step(0.02f);
  catalog->ShowServerList(LobbyService::ListBody({Server("full", 12), empty, Server("room", 5)}));
  for (int i = 0; i < 10; ++i) catalog->JoinRandomServer();
  // The full server has this address too, but it refuses joins, so all ten entries come from
  // "room". A single pick of another row would shorten or change the list.
  EXPECT_EQ(joins, std::vector<std::string>(10, "10.0.0.1:7777"));
}

namespace {

// A game port that answers only the query, on 127.0.0.1.
class QueryResponder {
 public:
  // The socket is bound to port 0, so the system picks a free one and tests running side by side
  // do not collide. The thread starts last because it uses fd_.
  QueryResponder() {
    fd_ = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(a);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    // Reads back the port the system chose; the bind call does not write it into the structure.
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    thread_ = std::thread([this] {
      while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        // The 20 ms limit lets the loop look at stop_ even when no packet arrives. A timeout and
        // an error both just go round again.
        if (poll(&p, 1, 20) <= 0) continue;
        std::uint8_t buffer[64];
        sockaddr_in from{};
        socklen_t fromLen = sizeof(from);
        const ssize_t n = recvfrom(fd_, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
        std::array<std::uint8_t, engine::net::kServerQuerySize> answer;
        // Checking n first keeps a failed read of -1 from becoming a huge size.
        if (n > 0 && engine::net::IsServerQuery(buffer, static_cast<std::size_t>(n), &answer))
          sendto(fd_, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLen);
      }
    });
  }
  // The order matters: the thread must have ended before the socket closes, or it could poll a
  // descriptor that is closed or already reused.
  ~QueryResponder() {
    stop_ = true;
    thread_.join();
    close(fd_);
  }
  int port = 0;

 private:
  int fd_ = -1;
  // Atomic because the destructor sets it on one thread while the loop reads it on another.
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace

TEST_F(ServerBrowser, EachShownRowGetsAPingTime) {
  QueryResponder game;
  auto s = Server("local", 1);
  s.address = "127.0.0.1";
  s.port = game.port;
  catalog->ShowServerList(LobbyService::ListBody({s}));
  ServerCatalogItem* row = Rows().at(0);
  // A hidden row waits until its page shows.
  row->gameObject().SetActive(false);
  // That is 0.4 s of world time with the row hidden, during which its text must not change.
  for (int i = 0; i < 20; ++i) world.Step(0.02f);
  EXPECT_EQ(row->pingText, "--");
  row->gameObject().SetActive(true);
  // Up to 2000 rounds of 5 ms, so at least 10 s of real time. The sleep is needed because the
  // answer comes from another thread in real time, however fast the world is stepped.
  for (int i = 0; i < 2000 && row->pingText == "--"; ++i) {  // generous: a loaded machine answers late
    world.Step(0.02f);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_NE(row->pingText, "--");
  // The text is a whole number of milliseconds followed by the unit, without a decimal point.
  EXPECT_EQ(row->pingText.substr(row->pingText.size() - 2), "ms");
  EXPECT_EQ(row->pingText.find('.'), std::string::npos);
}
