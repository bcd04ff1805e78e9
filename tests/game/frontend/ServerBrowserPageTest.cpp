// The join page's server browser against a lobby stand-in on loopback: rows
// with their widgets, joining a row through the menu's MatchStarter, refresh
// and quick join.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/web/HttpServer.h"
#include "game/lobby/LobbyClient.h"
#include "game/lobby/ServerCatalog.h"
#include "tests/game/frontend/MenuFixture.h"

using namespace game;

namespace {

struct RecordingStarter : MatchStarter {
  std::vector<MatchRequest> requests;
  void StartMatch(const MatchRequest& r) override { requests.push_back(r); }
};

// Answers /get_servers with `list`, the announcement and the community
// link with fixed texts, and counts the list requests.
class ListLobby {
 public:
  explicit ListLobby(std::string list)
      : list_(std::move(list)), server_([this](const engine::web::HttpRequest& r) {
          std::lock_guard lock(mutex_);
          if (r.target == "/get_servers") {
            ++requests_;
            return engine::web::HttpResponse{200, list_};
          }
          if (r.target.starts_with("/get_recent_messages?language=English"))
            return engine::web::HttpResponse{200, "\"Season two\""};
          if (r.target == "/get_discord_link") return engine::web::HttpResponse{200, "\"https://chat.example/x\""};
          return engine::web::HttpResponse{404, ""};
        }) {
    std::string error;
    EXPECT_TRUE(server_.Bind("127.0.0.1", 0, &error)) << error;
    server_.Start();
  }
  int port() const { return server_.port(); }
  int requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  std::string list_;
  std::mutex mutex_;
  int requests_ = 0;
  engine::web::HttpServer server_;
};

// Two records as the lobby sends them: one JSON string of records joined by "|".
const char* kList =
    "\"{\\\"address\\\":\\\"10.0.0.7\\\",\\\"serverName\\\":\\\"Quiet\\\",\\\"port\\\":7001,\\\"gameMode\\\":0,"
    "\\\"mapId\\\":\\\"village\\\",\\\"currentPlayers\\\":2}|{\\\"address\\\":\\\"10.0.0.8\\\",\\\"serverName\\\":"
    "\\\"Busy\\\",\\\"port\\\":7002,\\\"gameMode\\\":2,\\\"mapId\\\":\\\"island\\\",\\\"currentPlayers\\\":12}\"";

class ServerBrowserPage : public ::testing::Test {
 protected:
  ServerBrowserPage() : lobby(kList), menu(&starter) {
    ServerCatalog* catalog = ServerCatalog::instance(*menu.menu.world);
    EXPECT_NE(catalog, nullptr);
    if (catalog) catalog->lobbyPort = lobby.port();
  }
  // The lobby answers on its own thread: wait on the real clock, long enough
  // for a machine loaded by a parallel test run.
  bool StepUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      menu.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }
  std::vector<engine::GameObject*> Rows() {
    std::vector<engine::GameObject*> rows;
    for (auto& h : ServerCatalog::instance(*menu.menu.world)->spawnedServerListings)
      if (h) rows.push_back(&h->gameObject());
    return rows;
  }
  static std::string TextOf(engine::GameObject& row, const char* name) {
    engine::Transform* t = row.transform().Find(name);
    return t ? t->gameObject().GetComponent<engine::ui::Text>()->text() : "<missing>";
  }
  void Click(engine::GameObject& root, const char* name) {
    engine::Transform* t = root.transform().Find(name);
    ASSERT_NE(t, nullptr) << name;
    t->gameObject().GetComponent<engine::ui::Button>()->Press();
  }

  RecordingStarter starter;
  ListLobby lobby;
  game::testing::MenuFixture menu;
};

TEST_F(ServerBrowserPage, OpeningThePageListsTheServersAndARowJoinsItsServer) {
  EXPECT_EQ(lobby.requests(), 0);  // nothing is asked before the page opens
  menu.manager().ChangeMenuScene(static_cast<int>(MenuScene::JoinGame));
  ASSERT_TRUE(StepUntil([&] { return Rows().size() == 2; }));
  menu.Step();  // the widgets take the row texts at the end of a frame
  auto rows = Rows();
  EXPECT_EQ(TextOf(*rows[0], "Server Name Text"), "Busy");
  EXPECT_EQ(TextOf(*rows[0], "Players Text"), "12/12");
  EXPECT_EQ(TextOf(*rows[1], "Server Name Text"), "Quiet");
  EXPECT_EQ(TextOf(*rows[1], "Players Text"), "2/12");
  EXPECT_EQ(TextOf(*rows[1], "Game Mode Text"), "Team Deathmatch");  // "TDM" translated
  EXPECT_EQ(TextOf(*rows[1], "Ping Text"), "--");  // nothing answers at 10.0.0.7
  // Rows sit inside the scroll view's content, one row height apart, and the content fits them.
  engine::GameObject* scrollObject = menu.Find("Server Scroll");
  ASSERT_NE(scrollObject, nullptr);
  engine::ui::RectTransform* content = scrollObject->GetComponent<engine::ui::ScrollRect>()->content;
  EXPECT_EQ(rows[0]->transform().parent(), &content->gameObject().transform());
  EXPECT_FLOAT_EQ(rows[0]->GetComponent<engine::ui::RectTransform>()->anchoredPosition.y -
                      rows[1]->GetComponent<engine::ui::RectTransform>()->anchoredPosition.y,
                  ServerCatalog::kRowHeight);
  EXPECT_FLOAT_EQ(content->sizeDelta.y, 2 * ServerCatalog::kRowHeight + 30);
  EXPECT_EQ(TextOf(*menu.Find("Server List"), "Server List Text"), "");

  // The full server refuses; the other joins with its address and port after the loading screen.
  Click(*rows[0], "Join Row Button");
  Click(*rows[1], "Join Row Button");
  menu.Step(2);
  ASSERT_EQ(starter.requests.size(), 1u);
  EXPECT_EQ(starter.requests[0].kind, MatchRequest::Kind::Join);
  EXPECT_EQ(starter.requests[0].address, "10.0.0.7");
  EXPECT_EQ(starter.requests[0].port, 7001);
}

TEST_F(ServerBrowserPage, RefreshReplacesTheRowsAndQuickJoinPicksTheServerWithRoom) {
  menu.manager().ChangeMenuScene(static_cast<int>(MenuScene::JoinGame));
  ASSERT_TRUE(StepUntil([&] { return Rows().size() == 2; }));
  const auto before = Rows();
  engine::GameObject& page = *menu.Find("Browse UI");
  Click(page, "Refresh Button");
  EXPECT_TRUE(Rows().empty());
  ASSERT_TRUE(StepUntil([&] { return Rows().size() == 2; }));
  EXPECT_EQ(lobby.requests(), 2);
  menu.Step();
  const auto after = Rows();
  EXPECT_NE(after[0], before[0]);
  // The old rows' widgets are gone from the list.
  ServerCatalog* catalog = ServerCatalog::instance(*menu.menu.world);
  EXPECT_EQ(catalog->spawnedServerListings.size(), 2u);

  Click(page, "Quick Join Button");
  menu.Step(2);
  ASSERT_EQ(starter.requests.size(), 1u);
  EXPECT_EQ(starter.requests[0].address, "10.0.0.7");
}

TEST_F(ServerBrowserPage, UnreachableLobbyLeavesTheStatusLine) {
  ServerCatalog::instance(*menu.menu.world)->lobbyPort = 1;  // refused at once on loopback
  menu.manager().ChangeMenuScene(static_cast<int>(MenuScene::JoinGame));
  menu.Step();
  engine::GameObject& list = *menu.Find("Server List");
  EXPECT_EQ(TextOf(list, "Server List Text"), "Searching...");
  ASSERT_TRUE(StepUntil([&] { return !ServerCatalog::instance(*menu.menu.world)->currentServerRequest; }));
  menu.Step();
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(TextOf(list, "Server List Text"), "No servers found");
}

// The menu reads the announcement and the link through the program's lobby
// client; the mail dot shows until the announcement has been read.
TEST_F(ServerBrowserPage, MailDotShowsForAnUnreadAnnouncement) {
  std::unique_ptr<LobbyClient> client;
  menu.onOpen = [&](MenuWorld& m) {
    client = std::make_unique<LobbyClient>(*m.world, "127.0.0.1", lobby.port());
    client->Install();
  };
  menu.Reopen();
  engine::GameObject* dot = menu.Find("Mail Dot");
  ASSERT_NE(dot, nullptr);
  ASSERT_TRUE(StepUntil([&] { return dot->activeSelf(); }));
  EXPECT_EQ(client->RecentMessage(), "Season two");
  ASSERT_TRUE(StepUntil([&] { return !client->CommunityLink().empty(); }));
  EXPECT_EQ(client->CommunityLink(), "https://chat.example/x");

  menu.manager().ShowRecentMessage();
  EXPECT_FALSE(dot->activeSelf());
  EXPECT_EQ(menu.prefs().GetString("lastReadMessage"), "Season two");

  // The next start fetches the same announcement: no dot.
  client.reset();
  menu.Reopen();
  ASSERT_TRUE(StepUntil([&] { return client->RecentMessage() == "Season two"; }));
  menu.Step();
  EXPECT_FALSE(menu.Find("Mail Dot")->activeSelf());
  client.reset();
}

}  // namespace
