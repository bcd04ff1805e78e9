// The match server end to end: a dedicated server and headless clients in
// one process.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/match/text/FeedText.h"
#include "game/presentation/SoldierAnimator.h"
#include "tests/game/match/MatchFixture.h"

using namespace game;
using namespace matchfixture;

namespace {

class MatchLifecycle : public ::testing::Test {
 protected:
  MatchLifecycle() { log.Silence(getenv("MATCH_TEST_LOG") == nullptr); }

  void Join(MatchHarness& h, const std::string& name, const std::string& primary = "ak47") {
    Machine& c = h.AddClient(name, primary);
    ASSERT_TRUE(h.RunUntil([&] {
      MultiplayerPlayer* mine = c.LocalPlayer();
      if (!mine) return false;
      for (MultiplayerPlayer* p : h.ServerPlayers())
        if (p->netId() == mine->netId() && p->playerName.get() == name && !p->currentGunId->empty()) return true;
      return false;
    }));
  }

  engine::LogCapture log;
};

}  // namespace

TEST_F(MatchLifecycle, JoinCarriesTheStoredLoadoutToTheServerAndAnnouncesThePlayer) {
  MatchHarness h;
  ASSERT_TRUE(h.StartServer());
  Join(h, "Kestrel", "m4a1");
  MultiplayerPlayer* p = h.ServerPlayers().at(0);
  EXPECT_TRUE(p->initialized);
  EXPECT_EQ(p->team.get(), 0);
  EXPECT_DOUBLE_EQ(p->health.get(), 100.0);
  EXPECT_EQ(p->primaryGun.get(), "m4a1");
  EXPECT_EQ(p->primaryAttachment.get(), 1);
  EXPECT_EQ(p->primarySkin.get(), 2);
  EXPECT_EQ(p->secondaryGun.get(), "m1911");
  EXPECT_EQ(p->currentGunId.get(), "m4a1");
  EXPECT_EQ(p->currentAttachmentId.get(), 1);

  ASSERT_TRUE(h.RunUntil([&] { return !h.server().manager->recentMessages.entries().empty(); }));
  EXPECT_EQ(h.server().manager->recentMessages.entries().front(),
            FeedText::FeedEntry(FeedText::JoinedMessage("Kestrel", 0)));

  // The client applied the map it was told and holds its primary gun.
  Machine& c = h.client(0);
  EXPECT_EQ(c.manager->mapId, "warehouse");
  EXPECT_EQ(c.registry->map.mapId, "warehouse");
  ASSERT_TRUE(h.RunUntil([&] { return c.LocalPlayer()->animator->gun != nullptr; }));
  Gun* held = c.LocalPlayer()->animator->gun;
  EXPECT_EQ(held->GetGunId(), "m4a1");
  EXPECT_EQ(held->gameObject().name(), "M16");
  EXPECT_EQ(held->magBullets, held->magSize);
  EXPECT_EQ(held->currentAttachment, 1);  // the class-0 attachment from the store
  EXPECT_TRUE(h.RunUntil([&] { return !c.hud.feeds.empty(); }, 3));  // calls go out at the next send tick
  EXPECT_GT(c.manager->clientTransportStats().bytesReceived, 100u);
  // The server keeps the last 30 positions of every soldier for rewinding.
  h.Step(40);
  EXPECT_EQ(p->deltaPositions.size(), 30u);
}

TEST_F(MatchLifecycle, FirstSpawnHidesOnlyTheOwnersLoadingScreen) {
  MatchHarness h;
  ASSERT_TRUE(h.StartServer());
  Join(h, "Kestrel");
  Join(h, "Wren");
  h.Step(20);
  // Each client saw both players spawn, but only its own hides its loading screen.
  EXPECT_EQ(h.client(0).hud.loadingScreenHides, 1);
  EXPECT_EQ(h.client(1).hud.loadingScreenHides, 1);
}

TEST_F(MatchLifecycle, PlayerWithoutANameJoinsUnderTheTranslatedMarker) {
  MatchHarness h;
  ASSERT_TRUE(h.StartServer());
  h.AddClient("", "ak47");  // no name stored
  ASSERT_TRUE(h.RunUntil([&] { return !h.ServerPlayers().empty() && !h.ServerPlayers()[0]->playerName->empty(); }));
  EXPECT_EQ(h.ServerPlayers().at(0)->playerName.get(), "`Player`");
}

TEST_F(MatchLifecycle, DisconnectRemovesThePlayerAndTellsTheFeed) {
  MatchHarness h;
  ASSERT_TRUE(h.StartServer());
  Join(h, "Kestrel");
  Join(h, "Osprey");
  ASSERT_EQ(h.ServerPlayers().size(), 2u);
  h.RemoveClient(0);
  ASSERT_TRUE(h.RunUntil([&] { return h.server().manager->players.size() == 1; }));
  EXPECT_EQ(h.ServerPlayers().at(0)->playerName.get(), "Osprey");
  EXPECT_EQ(h.server().manager->recentMessages.entries().back(),
            FeedText::FeedEntry(FeedText::LeftMessage("Kestrel", 0)));
  EXPECT_GE(log.Count("removed player"), 1);
  // The remaining client hears of it.
  ASSERT_TRUE(h.RunUntil([&] {
    return !h.client(0).hud.feeds.empty() &&
           h.client(0).hud.feeds.back().find("left the game") != std::string::npos;
  }));
}

TEST_F(MatchLifecycle, ClockRunsThroughWaitingGameAndIntermissionAndRotatesTheMap) {
  MatchOptions o;
  o.gameTimer = 3;
  MatchHarness h(o);
  ASSERT_TRUE(h.StartServer());
  MultiplayerManager& s = *h.server().manager;
  h.Step(100);  // nobody there: the clock waits
  EXPECT_FLOAT_EQ(s.serverCountdown, 5.0f);
  EXPECT_FALSE(s.gameStarted);

  Join(h, "Kestrel");
  Machine& c = h.client(0);
  const int ammoBefore = c.hud.ammoUpdates;
  ASSERT_TRUE(h.RunUntil([&] { return s.gameStarted; }, 400));
  // First game: the map chosen in the menu stays and only ammunition is refilled.
  EXPECT_EQ(s.mapId, "warehouse");
  EXPECT_NEAR(s.serverCountdown, 3.0f, 0.05f);
  ASSERT_TRUE(h.RunUntil([&] { return !s.firstGame && c.hud.ammoUpdates > ammoBefore; }));
  EXPECT_EQ(c.registry->map.mapId, "warehouse");

  ASSERT_TRUE(h.RunUntil([&] { return !s.gameStarted; }, 400));
  EXPECT_NEAR(s.serverCountdown, 20.0f, 0.05f);
  EXPECT_EQ(s.nextMap, "village");  // the only other small map
  ASSERT_TRUE(h.RunUntil([&] { return !c.hud.clocks.empty() && c.hud.clocks.back().nextMap == "village"; }));
  EXPECT_FALSE(c.manager->gameStarted);

  const engine::Vec3 before = c.LocalPlayer()->transform().position();
  ASSERT_TRUE(h.RunUntil([&] { return s.gameStarted; }, 1200));
  // Later games change the map everywhere and respawn every player on it.
  ASSERT_TRUE(h.RunUntil([&] { return c.registry->map.mapId == "village"; }));
  EXPECT_EQ(s.mapId, "village");
  EXPECT_TRUE(h.server().registry->map.mapObject->activeSelf());
  ASSERT_TRUE(h.RunUntil([&] { return c.LocalPlayer()->transform().position() != before; }));
  EXPECT_TRUE(c.manager->gameStarted);

  // Broadcasts: one per whole second while counting, each carrying the mode.
  int started = 0;
  for (const ClockCall& call : c.hud.clocks) started += call.gameStarted ? 1 : 0;
  EXPECT_GE(started, 3);
}

TEST_F(MatchLifecycle, PhaseFlipOnAFrameThatSkipsNoWholeSecondBroadcastsOnce) {
  MatchHarness h;
  ASSERT_TRUE(h.StartServer());
  Join(h, "Kestrel");
  Machine& c = h.client(0);
  MultiplayerManager& s = *h.server().manager;
  s.serverCountdown = 0.5f;
  h.Step(5);
  const size_t before = c.hud.clocks.size();
  s.serverCountdown = 0.5f;
  h.server().world->Step(0.6f);  // -0.1 and 0.5 truncate alike: only the flip sends
  // The client's clock catches up with the server's long frame first.
  for (int i = 0; i < 40; ++i) c.world->Step(h.dt);
  ASSERT_EQ(c.hud.clocks.size(), before + 1);
  EXPECT_TRUE(c.hud.clocks.back().gameStarted);
  EXPECT_EQ(c.hud.clocks.back().timeLeft, 600);
}

TEST_F(MatchLifecycle, EndlessGameNeverCountsDown) {
  MatchOptions o;
  o.gameTimer = 9999;
  MatchHarness h(o);
  ASSERT_TRUE(h.StartServer());
  Join(h, "Kestrel");
  MultiplayerManager& s = *h.server().manager;
  ASSERT_TRUE(h.RunUntil([&] { return s.gameStarted; }, 400));
  h.Step(500);
  EXPECT_FLOAT_EQ(s.serverCountdown, 9999.0f);
  EXPECT_TRUE(s.gameStarted);
}

TEST_F(MatchLifecycle, ServerEmptyingDuringAGameWaitsWithTenSeconds) {
  MatchOptions o;
  o.gameTimer = 30;
  MatchHarness h(o);
  ASSERT_TRUE(h.StartServer());
  Join(h, "Kestrel");
  MultiplayerManager& s = *h.server().manager;
  ASSERT_TRUE(h.RunUntil([&] { return s.gameStarted; }, 400));
  h.RemoveClient(0);
  ASSERT_TRUE(h.RunUntil([&] { return !s.gameStarted; }));
  EXPECT_FLOAT_EQ(s.serverCountdown, 10.0f);
  EXPECT_TRUE(s.recentMessages.entries().empty());
  EXPECT_TRUE(s.nextMap.empty());
  h.Step(200);
  EXPECT_FLOAT_EQ(s.serverCountdown, 10.0f);  // nobody there: it stands still

  Join(h, "Osprey");
  ASSERT_TRUE(h.RunUntil([&] { return s.gameStarted; }, 700));
}

TEST_F(MatchLifecycle, ShotWithAnotherPlayerAsSenderIsIgnored) {
  MatchHarness h;
  ASSERT_TRUE(h.StartServer());
  Join(h, "Kestrel");
  Join(h, "Osprey");
  Machine& a = h.client(0);
  Machine& b = h.client(1);
  MultiplayerPlayer* shooterOnB = nullptr;
  ASSERT_TRUE(h.RunUntil([&] {
    for (MultiplayerPlayer* p : b.world->FindComponents<MultiplayerPlayer>())
      if (p->netId() == a.LocalPlayer()->netId()) shooterOnB = p;
    return shooterOnB && shooterOnB->animator->gun && shooterOnB->animator->gun->boltLoaded;
  }));
  MultiplayerPlayer* osprey = nullptr;
  for (MultiplayerPlayer* p : a.world->FindComponents<MultiplayerPlayer>())
    if (p->netId() == b.LocalPlayer()->netId()) osprey = p;
  ASSERT_NE(osprey, nullptr);

  a.LocalPlayer()->ShootBullet(30, false, 1, osprey);
  h.Step(30);
  EXPECT_TRUE(shooterOnB->animator->gun->boltLoaded);  // no ClientShootBullet came back

  a.LocalPlayer()->ShootBullet(30, false, 1, a.LocalPlayer());
  ASSERT_TRUE(h.RunUntil([&] { return !shooterOnB->animator->gun->boltLoaded; }, 100));
}

TEST_F(MatchLifecycle, JoinWorksOverEnet) {
  MatchOptions o;
  o.enet = true;
  MatchHarness h(o);
  ASSERT_TRUE(h.StartServer());
  Join(h, "Kestrel", "p90");
  EXPECT_EQ(h.ServerPlayers().at(0)->primaryGun.get(), "p90");
  EXPECT_GT(h.client(0).manager->clientTransportStats().bytesReceived, 100u);
}

TEST_F(MatchLifecycle, HostPlaysItsOwnPlayerAndKeepsItsOwnClock) {
  MatchHarness h;
  ASSERT_TRUE(h.StartHost());
  Machine& host = h.server();
  ASSERT_TRUE(h.RunUntil([&] { return host.LocalPlayer() && host.LocalPlayer()->primaryGun.get() == "g36c"; }));
  EXPECT_EQ(host.LocalPlayer()->playerName.get(), "Host");
  // A clock call arriving on the host does not overwrite its own state.
  host.manager->gameStarted = false;
  host.LocalPlayer()->RpcUpdateServerClock(100, true, GameMode::FFA, "", 0, 0);
  h.Step(3);
  EXPECT_FALSE(host.manager->gameStarted);
  EXPECT_EQ(host.manager->gameMode, 0);
  ASSERT_FALSE(host.hud.clocks.empty());
  EXPECT_EQ(host.hud.clocks.back().timeLeft, 100);
}

TEST_F(MatchLifecycle, SurvivalBroadcastsTheWaveInsteadOfTheClock) {
  MatchOptions o;
  o.gameMode = 2;
  MatchHarness h(o);
  ASSERT_TRUE(h.StartServer());
  Join(h, "Kestrel");
  Machine& c = h.client(0);
  h.Step(10);
  EXPECT_TRUE(h.server().manager->gameStarted);  // held on from the first frame
  EXPECT_TRUE(c.manager->gameStarted);           // set by the wave call on the client
  EXPECT_EQ(c.manager->gameMode, 2);
  EXPECT_TRUE(c.hud.clocks.empty());
}

TEST_F(MatchLifecycle, HostileOverlongNameJoinsCleanedAndCutAndLateMessagesAreRefused) {
  MatchHarness h;
  ASSERT_TRUE(h.StartServer());
  std::string name = "<b>\x1b[1m" + std::string(60, 'a');
  name += "\xC3\xA9\xC3\xA9";  // two two-byte characters across the 64-byte limit
  h.AddClient(name, "ak47");
  const auto& feed = h.server().manager->recentMessages.entries();
  ASSERT_TRUE(h.RunUntil([&] { return !feed.empty(); }));
  MultiplayerPlayer* server = h.ServerPlayers().at(0);
  const std::string kept = "[1m" + std::string(60, 'a');
  EXPECT_EQ(server->playerName.get(), kept);
  // The client composed its join message from the same cleaned name.
  EXPECT_EQ(feed.front(), FeedText::FeedEntry(FeedText::JoinedMessage(kept, server->team)));

  h.client(0).LocalPlayer()->CmdAddMessage(std::string(3000, 'x'));  // within the wire limit of one text
  h.Step(20);
  EXPECT_EQ(feed.size(), 1u);
  EXPECT_EQ(log.Count("refused CmdAddMessage from player '" + kept + "' (connection " +
                      std::to_string(server->connectionToClient()) +
                      "): the join message was already added; further refusals of this kind from this connection "
                      "are not logged"),
            1);
  EXPECT_TRUE(h.client(0).manager->isClientConnected());  // nothing invalid reached the client
}
