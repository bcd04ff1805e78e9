/*
 * Checks how text from outside is read before the game acts on it: feedback replies that may pay
 * money, announcements that may carry a link, and links on their way to a browser. The first three
 * tests feed raw strings to the readers and compare the results row by row. The last starts a real
 * program as the browser opener and looks at the arguments it received.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/SystemBrowser.h"
#include "engine/core/World.h"
#include "game/services/Announcement.h"
#include "game/services/FeedbackReply.h"
#include "game/services/WebLink.h"
#include "tests/game/persistence/PersistenceTestSupport.h"
#include "tests/game/services/ScriptedServices.h"

namespace game {
namespace {

// The word ok counts only inside quotes, a number only without them, and the number must be the
// whole body, so "50 coins" is refused. A negative number is accepted but takes nothing away: -5
// leaves the 100 as it was.
TEST(FeedbackReply, OkAcceptsANumberRewardsAndAnythingElseRefuses) {
  struct Case {
    bool delivered;
    const char* body;
    bool accepted;
    int moneyAfter;  // from 100
  } cases[] = {
      {true, "\"ok\"", true, 100},  {true, "50", true, 150},     {true, "error", false, 100},
      {true, "-5", true, 100},      {true, "+7", true, 107},     {true, "", false, 100},
      {true, "ok", false, 100},     {true, "\"50\"", false, 100}, {true, "50 coins", false, 100},
      {true, "9999999999", false, 100},  // beyond int32
      {false, "50", false, 100},          // the request failed
  };
  engine::LogCapture log;
  log.Silence();
  testing::StoreWorld store(testsupport::MakeTempDir("feedback"));
  for (const Case& c : cases) {
    // The store is shared by all rows, so the money goes back to 100 before each one.
    store.prefs->SetInt("money", 100);
    const FeedbackReply r = FeedbackReply::Read(c.delivered, c.body);
    r.Apply(*store.prefs);
    EXPECT_EQ(r.accepted, c.accepted) << c.body;
    EXPECT_EQ(store.prefs->GetInt("money"), c.moneyAfter) << c.body;
  }
  // 2147483000 + 5000 would pass the largest 32-bit value, 2147483647, by 4353, so the sum has to
  // stop at that value.
  store.prefs->SetInt("money", 2147483000);
  FeedbackReply::Read(true, "5000").Apply(*store.prefs);
  EXPECT_EQ(store.prefs->GetInt("money"), 2147483647) << "a reward never wraps the money around";
}

// A pair of tildes marks the link, and both are removed from the text while the address stays in
// it. An address without tildes is still shown as text but gives no link and logs a line; an empty
// pair gives neither text nor link, and no log line.
TEST(Announcement, TildesAreDroppedAndOnlyAClosedLinkIsOffered) {
  struct Case {
    const char* message;
    const char* text;
    const char* link;
    bool failedLine;
  } cases[] = {
      {"Double coins this weekend!~", "Double coins this weekend!", "", false},
      {"Patch notes ~https://tarnova.example/notes~ enjoy", "Patch notes https://tarnova.example/notes enjoy",
       "https://tarnova.example/notes", false},
      {"See http://tarnova.example/a and more", "See http://tarnova.example/a and more", "", true},
      {"~~", "", "", false},
  };
  for (const Case& c : cases) {
    // A new capture for each row, or the line logged by the third would still be found when the
    // fourth is checked.
    engine::LogCapture log;
    log.Silence();
    const Announcement a = Announcement::Read(c.message);
    EXPECT_EQ(a.text, c.text) << c.message;
    EXPECT_EQ(a.link, c.link) << c.message;
    EXPECT_EQ(log.Contains("tried to assign text but failed"), c.failedLine) << c.message;
  }
}

// The scheme must stand at the very start, in upper or lower case, and a host must follow it. A
// space or a line break in the path is enough to refuse the link.
TEST(WebLink, OnlyHttpAndHttpsLinksReachTheBrowser) {
  struct Case {
    const char* url;
    bool opens;
  } cases[] = {
      {"https://tarnova.example/invite", true},
      {"http://10.0.0.2:8964/news?id=3#top", true},
      {"HTTPS://tarnova.example", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"httpx://tarnova.example", false},
      {"--help http://tarnova.example", false},
      {"https://", false},
      {"https:///path", false},
      {"https://tarnova.example/a b", false},
      {"https://tarnova.example/\n--new-window", false},
      {"", false},
  };
  engine::LogCapture log;
  log.Silence();
  engine::World world;
  testing::ScriptedServices platform;
  // WebLink::Open is given only the world, so the platform has to be registered there under its
  // base type.
  world.Set<PlatformServices>(&platform);
  for (const Case& c : cases) {
    platform.opened.clear();
    EXPECT_EQ(WebLink::Open(world, c.url), c.opens) << c.url;
    // The link must arrive exactly as given; even the upper-case scheme is passed on unchanged.
    if (c.opens) EXPECT_EQ(platform.opened, std::vector<std::string>{c.url});
    else EXPECT_TRUE(platform.opened.empty()) << c.url;
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "links: refused to open 'file:///etc/passwd': only http and https links open"));
}

TEST(SystemBrowser, TheLinkIsOneArgumentAndNoShellReadsIt) {
  namespace fs = std::filesystem;
  const fs::path dir = testsupport::MakeTempDir("browser");
  const fs::path script = dir / "opener", out = dir / "args";
  {
    std::ofstream s(script);
    // The script writes the argument count and the first argument to a temporary name and then
    // renames it, so once the file exists under its final name it is complete.
    s << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out.string() << ".tmp'\nmv '" << out.string()
      << ".tmp' '" << out.string() << "'\n";
  }
  // The script needs its execute permission, or it could not be started as a program.
  fs::permissions(script, fs::perms::owner_all);
  const std::string saved = engine::SystemBrowser::Opener();
  // Opener() returns a reference, so this changes the program that later Open calls start; the old
  // value was kept to be put back.
  engine::SystemBrowser::Opener() = script.string();
  // A shell reading this link would end the command at the semicolon and run touch, creating the
  // file pwned. Its absence at the end shows that no shell did.
  const std::string url = "https://tarnova.example/?q=1;touch${IFS}" + (dir / "pwned").string() + "&x=$(id)`id`";
  std::string error;
  ASSERT_TRUE(engine::SystemBrowser::Open(url, &error)) << error;
  // Open can return before the script has finished, so this waits for its output, for at most 500
  // * 10 ms = 5 s.
  for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  engine::SystemBrowser::Opener() = (dir / "missing-opener").string();
  // A program that cannot be started must be reported to the caller, by false and an error text.
  EXPECT_FALSE(engine::SystemBrowser::Open(url, &error));
  EXPECT_NE(error.find("could not start"), std::string::npos);
  engine::SystemBrowser::Opener() = saved;

  std::ifstream in(out);
  std::stringstream got;
  got << in.rdbuf();
  // The leading 1 is the argument count: the whole link came as a single argument, with nothing
  // split off or expanded.
  EXPECT_EQ(got.str(), "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists(dir / "pwned"));
}

}  // namespace
}  // namespace game
