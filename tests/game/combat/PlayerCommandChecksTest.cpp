// What the host accepts of the text and gun ids a client sends: commands are
// delivered to the server's copy as if they had arrived from its owner.
#include <gtest/gtest.h>

#include <type_traits>

#include "engine/core/Log.h"
#include "engine/net/NetReader.h"
#include "engine/net/NetWriter.h"
#include "game/match/text/FeedText.h"
#include "tests/game/combat/CombatFixture.h"

using namespace game;
using combat::ServerArena;

namespace {

// Runs a command's handler the way the server does for a received message.
template <class... Args>
void Arrive(engine::net::Command<Args...>& command, const std::type_identity_t<Args>&... args) {
  engine::net::NetWriter w;
  (engine::net::NetTraits<Args>::Write(w, args), ...);
  engine::net::NetReader r(w.data(), w.size());
  ASSERT_TRUE(command.Invoke(r));
}

// Refusal lines about one command (or any command for "").
int Refusals(const engine::LogCapture& log, const std::string& command = "") {
  const std::string prefix = "refused " + command;
  int n = 0;
  for (const engine::LogLine& l : log.lines()) n += l.level == engine::LogLevel::Warning && l.text.starts_with(prefix);
  return n;
}

std::string RefusalLine(const MultiplayerPlayer& p, const std::string& command, const std::string& reason) {
  return "refused " + command + " from player '" + p.playerName.get() + "' (connection " +
         std::to_string(p.connectionToClient()) + "): " + reason +
         "; further refusals of this kind from this connection are not logged";
}

}  // namespace

TEST(PlayerCommandChecks, HostileNamesReachTheBoardsAndFeedCleaned) {
  engine::LogCapture log;
  log.Silence();
  ServerArena arena;
  struct Case {
    std::string sent, kept;
  } cases[] = {
      {"\x1b]0;owned\x07<color=#00000000>Ghost</color>", "]0;ownedGhost"},
      {"Bob\nKestrel knocked out Osprey", "BobKestrel knocked out Osprey"},
      {"<size=500><mark=#FF0000FF>", "`Player`"},  // nothing left: the default name
      {std::string(70, 'n'), std::string(64, 'n')},
  };
  for (const Case& c : cases) {
    MultiplayerPlayer& p = arena.Soldier("", 0, {0, 0, 0});
    Arrive(p.SetName, c.sent);
    EXPECT_EQ(p.playerName.get(), c.kept);
    Arrive(p.CmdAddMessage, FeedText::JoinedMessage(c.kept, 0));
    EXPECT_EQ(arena.manager->recentMessages.entries().back(), FeedText::FeedEntry(FeedText::JoinedMessage(c.kept, 0)));
  }
  for (const std::vector<std::string>& boards = arena.manager->GenerateServerStats(); const std::string& b : boards)
    EXPECT_EQ(b.find('\x1b'), std::string::npos);
  EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Warning), 0);
}

TEST(PlayerCommandChecks, FeedTakesOnlyTheOwnJoinMessageOnceAfterTheName) {
  engine::LogCapture log;
  log.Silence();
  ServerArena arena;
  MultiplayerPlayer& p = arena.Soldier("", 1, {0, 0, 0});
  const std::string own = FeedText::JoinedMessage("Kestrel", 1);
  const auto& feed = arena.manager->recentMessages.entries();

  Arrive(p.CmdAddMessage, own);  // before the name
  const std::string refusal =
      RefusalLine(p, "CmdAddMessage", "only the player's own join message is accepted, after its name");
  Arrive(p.SetName, std::string("Kestrel"));
  Arrive(p.CmdAddMessage, FeedText::KnockedOutMessage("Kestrel", 1, "Osprey", 0, "ak47"));  // forged
  Arrive(p.CmdAddMessage, FeedText::JoinedMessage("Kestrel", 0));                           // wrong team colour
  EXPECT_TRUE(feed.empty());
  for (int i = 0; i < 20; ++i) Arrive(p.CmdAddMessage, own);
  ASSERT_EQ(feed.size(), 1u);
  EXPECT_EQ(feed[0], FeedText::FeedEntry(own));

  // Every refusal of this player's feed messages is logged once; another
  // connection is reported on its own.
  EXPECT_EQ(Refusals(log, "CmdAddMessage"), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, refusal));
  MultiplayerPlayer& other = arena.Soldier("", 0, {5, 0, 0});
  Arrive(other.CmdAddMessage, own);
  EXPECT_EQ(Refusals(log, "CmdAddMessage"), 2);
  EXPECT_EQ(feed.size(), 1u);
}

TEST(PlayerCommandChecks, NameOncePerJoinAndTeamChangesPaced) {
  engine::LogCapture log;
  log.Silence();
  ServerArena arena;  // team deathmatch
  MultiplayerPlayer& p = arena.Soldier("", 0, {0, 0, 0});
  Arrive(p.SetName, std::string("Kestrel"));
  for (int i = 0; i < 5; ++i) Arrive(p.SetName, "Osprey" + std::to_string(i));
  EXPECT_EQ(p.playerName.get(), "Kestrel");
  EXPECT_EQ(Refusals(log, "SetName"), 1);

  const auto& feed = arena.manager->recentMessages.entries();
  Arrive(p.ChangeTeam);
  for (int i = 0; i < 20; ++i) Arrive(p.ChangeTeam);
  EXPECT_EQ(p.team.get(), 1);
  EXPECT_EQ(feed.size(), 1u);
  EXPECT_EQ(Refusals(log, "ChangeTeam"), 1);
  arena.Step(static_cast<int>(MultiplayerPlayer::kTeamChangeInterval / 0.02) + 1);
  Arrive(p.ChangeTeam);
  EXPECT_EQ(p.team.get(), 0);
  EXPECT_EQ(feed.size(), 2u);
}

TEST(PlayerCommandChecks, GunIdsOutsideTheCatalogOrTheirSlotAreRefusedAndLoggedOnce) {
  engine::LogCapture log;
  log.Silence();
  ServerArena arena;
  MultiplayerPlayer& p = arena.Soldier("Kestrel", 0, {0, 0, 0});
  const std::string hostile = "\x1b[31mak47";

  Arrive(p.ChangeWeapon, hostile, 0, 0);
  Arrive(p.SetGunID, std::string("nope"), 0, 0);
  EXPECT_EQ(p.currentGunId.get(), "ak47");
  Arrive(p.SetAllGunsId, std::string("m1911"), 1, 1, std::string("ak47"), 1, 1);  // slots swapped
  Arrive(p.SetAllGunsId, std::string("hmg"), 0, 0, std::string("hmg"), 0, 0);
  EXPECT_EQ(p.primaryGun.get(), "");
  EXPECT_EQ(p.secondaryGun.get(), "");
  Arrive(p.PrepareChangeClass, 2, std::string("deagle"), 0, 0, game::Perk::None);  // a pistol as the first gun
  EXPECT_EQ(p.newClass.get(), -1);

  // One line for the connection, with the player's text escaped.
  EXPECT_EQ(Refusals(log), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           RefusalLine(p, "ChangeWeapon", "gun id '\\x1b[31mak47' is not in the gun catalog")));

  // Catalog guns in their slots, and the mounted gun in hand, still pass.
  Arrive(p.SetAllGunsId, std::string("m4a1"), 1, 2, std::string("deagle"), 0, 3);
  EXPECT_EQ(p.primaryGun.get(), "m4a1");
  EXPECT_EQ(p.secondaryGun.get(), "deagle");
  EXPECT_EQ(p.secondarySkin.get(), 3);
  Arrive(p.SetAllGunsId, std::string("p90"), 0, 0, std::string("svd"), 0, 0);  // only the primary fits
  EXPECT_EQ(p.primaryGun.get(), "p90");
  EXPECT_EQ(p.secondaryGun.get(), "deagle");
  Arrive(p.ChangeWeapon, std::string("hmg"), 0, 0);
  EXPECT_EQ(p.currentGunId.get(), "hmg");
  Arrive(p.PrepareChangeClass, 2, std::string("svd"), 0, 0, game::Perk::None);
  EXPECT_EQ(p.newClass.get(), 2);
  EXPECT_EQ(Refusals(log), 1);
}
