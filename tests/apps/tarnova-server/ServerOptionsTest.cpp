/*
 * Checks how the dedicated server's tools read text given by an operator and how they print game
 * messages to a log. Addresses and mode names go through parsers that report bad input in their
 * result, and feed entries are reduced to plain text with markup removed and control bytes made
 * visible.
 */
#include <gtest/gtest.h>

#include "apps/tarnova-server/DedicatedServer.h"
#include "apps/tarnova-server/HeadlessClients.h"
#include "apps/tarnova-server/PlainText.h"
#include "game/localisation/Translator.h"
#include "game/match/text/FeedText.h"
#include "tests/support/TestPaths.h"

TEST(ServerOptions, HostAndPortOfConnect) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    int port;
  } cases[] = {
      {"127.0.0.1:7777", true, "127.0.0.1", 7777},
      {"play.example:27015", true, "play.example", 27015},
      {"[::1]:7777", true, "::1", 7777},
      {"127.0.0.1", false, "", 0},
      {":7777", false, "", 0},
      {"host:0", false, "", 0},
      {"host:65536", false, "", 0},
      {"host:77x7", false, "", 0},
      {"host:99999999999", false, "", 0},
      {"[::1]7777", false, "", 0},
  };
  for (const Case& c : cases) {
    std::string host;
    int port = 0;
    EXPECT_EQ(server::ParseHostPort(c.text, &host, &port), c.ok) << c.text;
    // Host and port are compared only for accepted text; what a refused text leaves in them is not
    // tested.
    if (c.ok) {
      EXPECT_EQ(host, c.host);
      EXPECT_EQ(port, c.port);
    }
  }
  EXPECT_EQ(server::ParseGameMode("FFA"), 1);
  // Names match by exact case, and -1 marks an unknown one because 0 is a real mode, TDM.
  EXPECT_EQ(server::ParseGameMode("ffa"), -1);
}

TEST(ServerOptions, FeedMessagesAsPlainEnglish) {
  game::Translator english(testsupport::ContentDir(), [] { return std::string("English"); });
  const std::string entry = game::FeedText::FeedEntry(game::FeedText::JoinedMessage("`Player`", 3));
  EXPECT_EQ(server::PlainText(entry, &english), "Player joined the game");
  // Markup is stripped even without a translator.
  EXPECT_EQ(server::PlainText("a <b>bold</b> move", nullptr), "a bold move");
  // Whatever player text reaches the log cannot drive the console.
  EXPECT_EQ(server::PlainText("<color=#FFFFFF>\x1b[2Jname\x9b</color>\r", nullptr), "\\x1b[2Jname\\x9b\\x0d");
}
