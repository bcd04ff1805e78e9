// `tarnova` with no command opens the menu in a real window on the test
// display, draws it and closes after the frames asked for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "engine/render/Image.h"
#include "engine/ui/Button.h"
#include "engine/web/HttpClient.h"
#include "game/lobby/LobbyClient.h"
#include "game/lobby/ServerCatalog.h"
#include "game/lobby/ServerInformation.h"
#include "tests/game/frontend/MenuFixture.h"
#include "tests/support/LobbyPrograms.h"
#include "tests/support/TestDisplay.h"
#include "tests/support/TestPaths.h"

namespace {

struct ProgramRun {
  int code = -1;
  std::string err;
};

ProgramRun Tarnova(const std::string& home, const std::string& args, const std::string& dataDir = "") {
  const std::string display = testsupport::EnsureTestDisplay();
  const std::string err = home + "/err.txt";
  const std::string command = "env SDL_AUDIODRIVER=dummy HOME='" + home + "' XDG_CACHE_HOME='" + home +
                              "/cache' XDG_CONFIG_HOME='" + home + "/config' TARNOVA_CONTENT='" +
                              testsupport::ContentDir() + "' " +
                              (display.empty() ? std::string() : "DISPLAY=" + display + " ") + "'" TARNOVA_PROGRAM
                              "' " + args + " --data-dir '" + (dataDir.empty() ? home + "/data" : dataDir) +
                              "' > /dev/null 2> '" + err + "'";
  ProgramRun r;
  const int status = std::system(command.c_str());
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = testsupport::ReadFile(err);
  return r;
}

// The player data store as `tarnova prefs` prints it.
nlohmann::json Store(const std::string& home) {
  const std::string out = home + "/store.json";
  const std::string command = "'" TARNOVA_PROGRAM "' prefs --data-dir '" + home + "/data' > '" + out + "' 2> /dev/null";
  if (std::system(command.c_str()) != 0) return {};
  return nlohmann::json::parse(testsupport::ReadFile(out), nullptr, false);
}

void WriteScript(const std::string& file, const std::string& text) { std::ofstream(file) << text; }

// Clicks an input field, clears what it holds and types the text.
std::string Retype(double& t, const std::string& field, const std::string& text) {
  auto at = [&](double step) {
    const std::string s = std::to_string(t);
    t += step;
    return s;
  };
  std::string lines = at(0.2) + " click " + field + "\n";
  for (int i = 0; i < 5; ++i) {
    lines += at(0.1) + " key backspace down\n";
    lines += at(0.1) + " key backspace up\n";
  }
  return lines + at(0.3) + " type " + text + "\n";
}

// Pixels of the picture's rectangle for which `match` holds.
template <typename F>
int Count(const engine::render::Image& img, int x0, int y0, int x1, int y1, F match) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += match(img.At(x, y));
  return n;
}

}  // namespace

TEST(MenuProgram, OpensOnTheMainPageWithTheSoldierThenTheHostPageShowsTheCachedMapPicture) {
  const std::string home = testsupport::MakeTempDir("menu-program");
  const ProgramRun first = Tarnova(home, "--frames 3 --frame-shot '" + home + "/main.png'");
  ASSERT_EQ(first.code, 0) << first.err;
  EXPECT_NE(first.err.find("menu window: open (1280x720"), std::string::npos) << first.err;
  EXPECT_NE(first.err.find("menu window: first frame drawn"), std::string::npos) << first.err;
  EXPECT_NE(first.err.find("menu window: closed after 3 frames"), std::string::npos) << first.err;
  EXPECT_EQ(first.err.find(" warning "), std::string::npos) << first.err;
  EXPECT_EQ(first.err.find(" error "), std::string::npos) << first.err;
  // Every picture the tiles and pages name exists now.
  EXPECT_EQ(first.err.find("pictures of guns, perks and attachments: not available yet"), std::string::npos);

  std::string error;
  const engine::render::Image main = engine::render::Image::Load(home + "/main.png", &error);
  ASSERT_EQ(main.width(), 1280) << error;
  ASSERT_EQ(main.height(), 720);
  // The main page: its white title at the top middle, the soldier in team blue on the right.
  const auto white = [](engine::render::Rgba8 c) { return c.r > 220 && c.g > 220 && c.b > 220; };
  const auto blue = [](engine::render::Rgba8 c) { return c.b > 150 && c.r < 80 && c.g < 120; };
  EXPECT_GT(Count(main, 460, 130, 820, 210, white), 2000);
  EXPECT_GT(Count(main, 760, 150, 1100, 600, blue), 3000);
  EXPECT_EQ(Count(main, 0, 150, 640, 600, blue), 0);

  const ProgramRun second = Tarnova(home, "--frames 2 --page host --frame-shot '" + home + "/host.png'");
  ASSERT_EQ(second.code, 0) << second.err;
  EXPECT_NE(second.err.find("from the cache, 0 drawn, 0 missing"), std::string::npos) << second.err;
  const engine::render::Image host = engine::render::Image::Load(home + "/host.png", &error);
  ASSERT_FALSE(host.empty()) << error;
  // The map picture (the village's grass under its lobby camera) fills the display.
  const auto grass = [](engine::render::Rgba8 c) { return c.g > c.r + 20 && c.g > c.b + 20; };
  EXPECT_GT(Count(host, 760, 210, 1210, 460, grass), 40000);
  EXPECT_EQ(Count(host, 760, 150, 1100, 600, blue), 0);  // no soldier on this page

  // An unusable data folder is refused before any window opens.
  const std::string file = home + "/a-file";
  std::system(("touch '" + file + "'").c_str());
  const ProgramRun bad = Tarnova(home, "--frames 1", file + "/data");
  EXPECT_EQ(bad.code, 2) << bad.err;
  EXPECT_NE(bad.err.find("menu window: "), std::string::npos) << bad.err;
  EXPECT_EQ(bad.err.find("menu window: open"), std::string::npos) << bad.err;
}

namespace {

struct RecordingStarter : game::MatchStarter {
  std::vector<game::MatchRequest> requests;
  void StartMatch(const game::MatchRequest& r) override { requests.push_back(r); }
};

bool Listed(int lobbyPort, const std::vector<std::string>& names, std::vector<game::ServerInformation>* list) {
  for (int i = 0; i < 300; ++i) {
    std::string error;
    auto read = game::ReadServerList(engine::web::HttpGet("127.0.0.1", lobbyPort, "/get_servers", 2).body, &error);
    std::size_t found = 0;
    for (const std::string& name : names)
      for (const auto& s : read ? *read : std::vector<game::ServerInformation>{}) found += s.serverName == name;
    if (read && found == names.size()) {
      *list = *read;
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return false;
}

}  // namespace

// The lobby and two dedicated servers as real programs: the menu's join page
// in the window lists both with a ping time; the menu joins one through its
// MatchStarter with the address and port the server announced, and a script
// in the real window joins the first row and plays on that server.
TEST(MenuProgram, JoinPageListsAnnouncedServersWithPingsAndJoinsOne) {
  const std::string home = testsupport::MakeTempDir("menu-browser");
  testsupport::ChildProcess lobby, alpha, bravo;
  const int lobbyPort =
      testsupport::StartLobbyProgram(lobby, TARNOVA_LOBBY_BIN, home, {"--data-dir", home + "/lobby"}, "lobby");
  ASSERT_GT(lobbyPort, 0);
  ASSERT_TRUE(testsupport::StartAnnouncedServer(alpha, TARNOVA_SERVER_BIN, home, lobbyPort, "Alpha"));
  ASSERT_TRUE(testsupport::StartAnnouncedServer(bravo, TARNOVA_SERVER_BIN, home, lobbyPort, "Bravo"));
  std::vector<game::ServerInformation> list;
  ASSERT_TRUE(Listed(lobbyPort, {"Alpha", "Bravo"}, &list)) << testsupport::ReadFile(home + "/Alpha.log");
  {
    std::ofstream config(home + "/tarnova.toml");
    config << "[lobby]\nhost = \"127.0.0.1\"\nport = " << lobbyPort << "\n";
  }

  const ProgramRun run = Tarnova(home, "--config '" + home + "/tarnova.toml' --page join --frames 60 --frame-shot '" +
                                           home + "/browser.png'");
  ASSERT_EQ(run.code, 0) << run.err;
  for (const char* name : {"Alpha", "Bravo"}) {
    const std::string line = std::string("server browser: ") + name + " at localhost:";
    const std::size_t at = run.err.find(line);
    ASSERT_NE(at, std::string::npos) << run.err;
    const std::string rest = run.err.substr(at, run.err.find('\n', at) - at);
    EXPECT_NE(rest.find(" answers in "), std::string::npos) << rest;
    EXPECT_EQ(rest.back(), 's') << rest;  // "...ms"
  }
  EXPECT_EQ(run.err.find(" warning "), std::string::npos) << run.err;
  std::string error;
  const engine::render::Image shot = engine::render::Image::Load(home + "/browser.png", &error);
  ASSERT_FALSE(shot.empty()) << error;

  // A script in the real window opens the join page, joins the first row and
  // plays on that server until it quits back to the menu.
  WriteScript(home + "/join.txt", "1 click Join Button\n6 click Join Row Button\n20 quit\n22 quit\n");
  const ProgramRun joined = Tarnova(home, "--config '" + home + "/tarnova.toml' --input-script '" + home + "/join.txt'");
  ASSERT_EQ(joined.code, 0) << joined.err;
  EXPECT_NE(joined.err.find("menu window: back from the match"), std::string::npos) << joined.err;
  const std::string served = testsupport::ReadFile(home + "/Alpha.log") + testsupport::ReadFile(home + "/Bravo.log");
  EXPECT_NE(served.find("feed: Player joined the game"), std::string::npos) << served;

  // The same list in a menu world joins a row with its server's address and port.
  RecordingStarter starter;
  game::testing::MenuFixture menu(&starter);
  game::ServerCatalog* catalog = game::ServerCatalog::instance(*menu.menu.world);
  ASSERT_NE(catalog, nullptr);
  catalog->lobbyPort = lobbyPort;
  menu.manager().ChangeMenuScene(static_cast<int>(game::MenuScene::JoinGame));
  auto pinged = [&] {
    int n = 0;
    for (auto& row : catalog->spawnedServerListings) n += row && row->pingText != "--";
    return n == 2;
  };
  for (int i = 0; i < 300 && !pinged(); ++i) {
    menu.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(pinged());
  game::ServerCatalogItem* alphaRow = nullptr;
  for (auto& row : catalog->spawnedServerListings)
    if (row->serverNameText == "Alpha") alphaRow = row.get();
  ASSERT_NE(alphaRow, nullptr);
  alphaRow->gameObject().transform().Find("Join Row Button")->gameObject().GetComponent<engine::ui::Button>()->Press();
  menu.Step(2);
  ASSERT_EQ(starter.requests.size(), 1u);
  EXPECT_EQ(starter.requests[0].kind, game::MatchRequest::Kind::Join);
  EXPECT_EQ(starter.requests[0].address, "localhost");
  for (const auto& s : list) {
    if (s.serverName == "Alpha") {
      EXPECT_EQ(starter.requests[0].port, s.port);
    }
  }
}

// One script drives the menu's host page, the match to the end of its first
// game and the menu again (the shop and the loadout editor); a restart finds
// the purchase and the equipped skin. The menu offers games of ten minutes at
// least; the hosted game is shortened to 20 s so the run stays short under the
// sanitizers.
TEST(MenuProgram, HostsATeamMatchFromTheMenuPlaysItToItsEndThenBuysAndEquipsASkinThatOutlivesARestart) {
  const std::string home = testsupport::MakeTempDir("menu-match");
  // Coins for the purchase, and port 0 (any free one): the host page shows the stored port without letting it change.
  for (const char* seed : {"money 400", "port 0"})
    ASSERT_EQ(std::system(("'" TARNOVA_PROGRAM "' prefs --data-dir '" + home + "/data' set int " + seed + " > /dev/null 2>&1").c_str()), 0);
  double t = 1;
  std::string script = "1 click Play Button\n1.5 click Map Dropdown\n2 click Item 0: Village\n";
  t = 2.5;
  script += Retype(t, "Blue Bots Input", "2") + Retype(t, "Red Bots Input", "2");
  script += std::to_string(t + 0.5) + " click Start Button\n";
  // The match: the host loads, warms up for 5 s, plays 20 s; quit closes the match window.
  script +=
      "75 quit\n"
      "79 click Shop Button\n"
      "80 click Skin Shop Button\n"
      "81 click Tile\n"  // the first skin, the AK-47's "Desert" at 150 coins
      "82 click Confirm\n"
      "83 click Back\n"
      "84 click Weapons Button\n"
      "85 click Primary Skin Dropdown\n"
      "86 click Item 1: Desert\n"
      "87 quit\n";
  WriteScript(home + "/play.txt", script);
  const ProgramRun run = Tarnova(home, "--input-script '" + home + "/play.txt' --hosted-game-seconds 20");
  ASSERT_EQ(run.code, 0) << run.err;
  const auto hosting = run.err.find("hosting TDM on 'village', port ");
  const auto end = run.err.find("clock: intermission");
  const auto back = run.err.find("menu window: back from the match (status 0): ");
  ASSERT_NE(hosting, std::string::npos) << run.err;
  // The stored port 0 lets the system pick a free one.
  const std::string hostLine = run.err.substr(hosting, run.err.find('\n', hosting) - hosting);
  EXPECT_EQ(hostLine.find("port 7777"), std::string::npos) << hostLine;
  ASSERT_NE(end, std::string::npos) << run.err;
  ASSERT_NE(back, std::string::npos) << run.err;
  EXPECT_LT(end, back);
  EXPECT_EQ(run.err.find(" error "), std::string::npos) << run.err;

  // The level display and coins shown on the return are the store's.
  std::smatch shown;
  const std::string backLine = run.err.substr(back, run.err.find('\n', back) - back);
  ASSERT_TRUE(std::regex_search(backLine, shown, std::regex(R"(Lvl\. (\d+)  \((\d+)/\d+\), (\d+) coins)"))) << backLine;
  const nlohmann::json store = Store(home);
  ASSERT_TRUE(store.is_object());
  const auto& ints = store["intDict"];
  EXPECT_EQ(std::stoi(shown[1]), ints.value("level", 0) + 1);
  EXPECT_EQ(std::stoi(shown[2]), ints.value("xp", 0));
  const int coinsBack = std::stoi(shown[3]);
  EXPECT_GE(coinsBack, 500);  // the seeded coins, the welcome gift and what the match earned
  EXPECT_EQ(ints.value("money", -1), coinsBack - 150);
  EXPECT_EQ(ints.value("blueBots", -1), 2);
  EXPECT_EQ(ints.value("redBots", -1), 2);

  // A restart keeps the purchase and the equipped skin, and shows them.
  WriteScript(home + "/again.txt", "1 click Weapons Button\n2 quit\n");
  const ProgramRun again = Tarnova(home, "--input-script '" + home + "/again.txt'");
  ASSERT_EQ(again.code, 0) << again.err;
  const nlohmann::json after = Store(home);
  ASSERT_TRUE(after.is_object());
  EXPECT_EQ(after["stringListDict"].value("ownedSkins", nlohmann::json::array()), nlohmann::json::array({"ak47_1"}));
  EXPECT_EQ(after["intDict"].value("skin1class0", -1), 1);
  EXPECT_EQ(after["intDict"].value("money", -1), coinsBack - 150);
}

TEST(MenuProgram, AScriptClickOnAWidgetTheScreenLacksStopsTheProgramNamingThePage) {
  const std::string home = testsupport::MakeTempDir("menu-script");
  WriteScript(home + "/bad.txt", "0.5 click Play Button\n1 click Shop Button\n");
  const ProgramRun run = Tarnova(home, "--input-script '" + home + "/bad.txt'");
  EXPECT_EQ(run.code, 2) << run.err;
  EXPECT_NE(run.err.find("bad.txt:2: no widget 'Shop Button' on the menu page 'host'"), std::string::npos) << run.err;
}
