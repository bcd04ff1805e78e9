/*
 * Checks the exact markup that the scoreboard and the match feed produce from plain names, teams
 * and counts, without a world or a network. Score rows become one string per board, while feed
 * messages are built by FeedText, wrapped as entries and kept in order by MessageFeed. Text is
 * mostly compared character by character, so a changed space or colour code fails here.
 */
#include <gtest/gtest.h>

#include "game/match/MessageFeed.h"
#include "game/match/Scoreboard.h"
#include "game/match/text/FeedText.h"
#include "game/match/text/TeamColors.h"

using namespace game;

TEST(Scoreboard, TeamBoardHasHeaderAndSortedRedLines) {
  // The count in a row is shown times ten, so 5 becomes 50. Bob and the bot tie at 20 and keep the
  // order given here. Ann is on team 0 and is left off the board of team 1, which is headed as
  // number 2.
  const std::vector<ScoreboardRow> rows = {
      {"Ann", 0, 1}, {"Bob", 1, 2}, {"Cid", 1, 5}, {"`Bot` 3", 1, 2}};
  EXPECT_EQ(Scoreboard::GenerateLeaderboardsText(rows, {4, 30}, 1),
            "<color=#FF0000>`Team` 2</color><color=#FFFFFF>: 30\n\n</color>"
            "<color=#FF0000>Cid: </color>50\n"
            "<color=#FF0000>Bob: </color>20\n"
            "<color=#FF0000>`Bot` 3: </color>20\n");
  EXPECT_EQ(Scoreboard::GenerateServerStats(rows, {4, 30}, GameMode::TDM).size(), 2u);
}

TEST(Scoreboard, FreeForAllIsOneBoardWithoutHeader) {
  // Teams only choose the colour here. The order comes from the counts 2, 1 and 0, across all
  // teams.
  const std::vector<ScoreboardRow> rows = {{"A", 3, 0}, {"B", 4, 2}, {"C", 100, 1}};
  const auto boards = Scoreboard::GenerateServerStats(rows, {0, 0}, GameMode::FFA);
  ASSERT_EQ(boards.size(), 1u);
  EXPECT_EQ(boards[0],
            "<color=#000000>B: </color>20\n"
            "<color=#000000>C: </color>10\n"  // team 100 takes colour 100 % 12 = 4
            "<color=#B2723C>A: </color>0\n");
}

TEST(FeedText, MessagesAndEntryMarkup) {
  EXPECT_EQ(FeedText::KnockedOutMessage("Ann", 0, "Bob", 1, "ak47"),
            "<color=#004BFF>Ann</color><color=#FFFFFF> `knocked out` </color><color=#FF0000>Bob</color>"
            "<color=#FFFFFF> `using` </color><color=#FFFFE6>`ak47`</color>");
  // Team 13 wraps to 13 % 12 = 1 and gets the red of team 1.
  EXPECT_EQ(FeedText::JoinedMessage("Ann", 13), "<color=#FF0000>Ann</color><color=#FFFFFF> `joined the game` </color>");
  EXPECT_EQ(FeedText::LeftMessage("Ann", 0), "<color=#004BFF>Ann</color> <color=#FFFFFF>`left the game`</color>");
  EXPECT_EQ(FeedText::BlewUpMessage("Ann", 0), "<color=#004BFF>Ann</color><color=#FFFFFF> `blew up` </color>");
  EXPECT_EQ(FeedText::FeedEntry("x"),
            "<line-height=120%> <mark=#00000026 padding=\"20,20,10,10\">x</mark> \n");
  // A negative team does not wrap: it has a colour of its own.
  EXPECT_EQ(TeamColors::Hex(-1), "FDF619");
}

TEST(MessageFeed, EleventhMessagePushesOutTheFirst) {
  MessageFeed feed;
  for (int i = 0; i < 11; ++i) feed.Add("m" + std::to_string(i));
  ASSERT_EQ(feed.entries().size(), 10u);
  EXPECT_EQ(feed.entries().front(), FeedText::FeedEntry("m1"));
  EXPECT_EQ(feed.entries().back(), FeedText::FeedEntry("m10"));
  EXPECT_EQ(feed.Joined().find(FeedText::FeedEntry("m0")), std::string::npos);
}

TEST(MessageFeed, ReusedEntriesHoldOnlyTheirOwnMessageInOrder) {
  // Entries past the tenth reuse the oldest one's buffer: a short message
  // after long ones must leave nothing of them behind.
  MessageFeed feed;
  std::vector<std::string> sent;
  // Message 13 takes the place of message 3, so one character lands where forty stood. The ten
  // that remain at the end are 13 to 22.
  for (int i = 0; i < 23; ++i) {
    sent.push_back(std::string(static_cast<size_t>(i % 3 == 0 ? 40 : 1), 'a' + static_cast<char>(i % 26)));
    feed.Add(sent.back());
  }
  std::string joined;
  ASSERT_EQ(feed.entries().size(), MessageFeed::kMaxEntries);
  for (size_t i = 0; i < MessageFeed::kMaxEntries; ++i) {
    EXPECT_EQ(feed.entries()[i], FeedText::FeedEntry(sent[sent.size() - MessageFeed::kMaxEntries + i])) << i;
    joined += feed.entries()[i];
  }
  EXPECT_EQ(feed.Joined(), joined);
}
