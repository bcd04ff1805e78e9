/*
 * Exercises the HUD inside a running match, partly by calling its methods directly and partly by
 * tapping keys or changing the server's copy of the player. Direct calls are checked at once,
 * while anything that has to travel from the server is waited for with a limit. Each test starts
 * from a new rig, whose HUD opens with the class chooser showing, so tests that need free key
 * input choose a class first.
 */
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/world/types/GameMode.h"
#include "tests/game/hud/HudFixture.h"

using engine::input::Key;

namespace {

bool Shown(hudtest::Rig& rig, const char* path) { return rig.Find(path).activeSelf(); }

}  // namespace

// Seconds become minutes and seconds, so 65 reads "01:05", while 9990 leaves the clock empty. The
// end panel needs both a round that is not running and the name of a next map: the row with 12
// seconds has a map but is still playing, so the panel stays closed.
TEST(Hud, ClockTextsAndTheEndPanelFollowEachPhase) {
  hudtest::Rig rig;
  game::UIManager& hud = *rig.hud;
  struct Case {
    int time;
    bool started;
    const char* nextMap;
    const char* text;
    bool endPanel;
    bool beep;
  } cases[] = {
      {65, true, "", "01:05", false, false},
      {5, true, "", "00:05", false, false},
      {600, true, "", "10:00", false, false},
      {9990, true, "", "", false, false},
      {30, false, "", "Game will start in 00:30", false, true},
      {30, false, "village", "Game will start in 00:30\nMap: Village", true, true},
      {12, true, "village", "00:12", false, false},  // a next map while playing is not a round end
  };
  for (const Case& c : cases) {
    // One HUD serves all the rows and its beep counter keeps running, so only the difference
    // across a call tells whether that call beeped.
    const int beeps = hud.beeps;
    hud.UpdateServerClock(c.time, c.started, c.nextMap, 0, 0);
    EXPECT_EQ(hud.serverClockText->text(), c.text) << c.time;
    EXPECT_EQ(Shown(rig, "Game End"), c.endPanel) << c.text;
    EXPECT_EQ(hud.beeps - beeps, c.beep ? 1 : 0) << c.text;
  }

  // Waves count from zero: wave 0 without a countdown reads "Wave 1", and with 75 seconds left it
  // announces the next one, "Wave 2: 01:15". A wave of -1 means the game is over.
  struct Wave {
    int wave, countdown;
    const char* text;
    bool beep;
  } waves[] = {{0, 0, "Wave 1", false}, {0, 75, "Wave 2: 01:15", true}, {-1, 10, "Game Over\nNew game in 00:10", true}};
  for (const Wave& w : waves) {
    const int beeps = hud.beeps;
    hud.UpdateSurvivalTitle(w.wave, w.countdown);
    EXPECT_EQ(hud.serverClockText->text(), w.text);
    EXPECT_EQ(hud.beeps - beeps, w.beep ? 1 : 0) << w.text;
  }
}

TEST(Hud, TheHostsClockBoardsAndFeedReachTheHudAndTheFirstRespawnHidesTheLoadingScreen) {
  hudtest::Rig rig;
  EXPECT_TRUE(Shown(rig, "Loading"));
  // Nothing here calls the HUD directly, so the clock and the boards are waited for until the
  // match has delivered them.
  EXPECT_TRUE(rig.RunUntil([&] { return !rig.hud->serverClockText->text().empty(); }, 3));
  EXPECT_TRUE(rig.RunUntil([&] { return rig.hud->team1Text->text().find("Tester") != std::string::npos; }, 3));
  EXPECT_FALSE(Shown(rig, "Leaderboards/Team 3"));
  EXPECT_NE(rig.hud->messagesText->text().find("Tester"), std::string::npos);
  EXPECT_TRUE(rig.RunUntil([&] { return !Shown(rig, "Loading"); }, 3));
}

TEST(Hud, KnockedOutInSurvivalTheLocalPlayerIsToldItRespawnsAtTheNextWave) {
  hudtest::Rig rig(hudtest::InMode(2));
  rig.hud->ChooseClass(0);
  // Time passes before the check so that a notice caused by the class choice would already show.
  // The notice found later can then only come from the knock-out.
  rig.Seconds(0.5f);
  ASSERT_FALSE(rig.hud->lastNotice());
  rig.Server()->health = 0;
  ASSERT_TRUE(rig.RunUntil([&] { return rig.hud->lastNotice() != nullptr; }, 2));
  const auto* text = rig.hud->lastNotice()->GetComponentInChildren<engine::ui::Text>();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "You will respawn at the next wave");
}

// Round ends of team deathmatch and free-for-all: the title, the panel and
// what the store holds afterwards.
TEST(Hud, RoundEndBooksTheRewardsOnce) {
  // Here money and xp are what the round should show as earned. The first row wins with 9 kills
  // and gets 90 experience, 40 from kills and 50 as a bonus; the loser keeps just the 40. A win
  // with 5 kills brings no bonus, and the tie with 6 kills adds 20 to its 30. Free-for-all shows
  // the score as its title and adds nothing.
  struct Case {
    int mode, team, kills, xpFromKills, score1, score2;
    const char* title;
    int money, xp;
  } cases[] = {
      {0, 1, 9, 40, 2, 5, "Victory!", 14, 90},
      {0, 0, 9, 40, 2, 5, "Defeat", 0, 40},
      {0, 1, 5, 25, 2, 5, "Victory!", 0, 25},
      {0, 0, 6, 30, 3, 3, "Tie", 0, 50},
      {1, 104, 9, 45, 0, 0, "Your Score: 90", 0, 45},
  };
  for (const Case& c : cases) {
    hudtest::Rig rig(hudtest::InMode(c.mode));
    // These fields are set before the clock call because the round end takes its amounts from
    // them.
    game::MultiplayerPlayer& me = *rig.Me();
    me.team = c.team;
    me.kills = c.kills;
    me.xpEarnedThisGame = c.xpFromKills;
    game::MyPlayerPrefs& prefs = *rig.client->prefs;
    prefs.SetInt("money", 100);
    prefs.SetInt("xp", 7);
    game::UIManager& hud = *rig.hud;
    hud.ShowClock(20, false, c.mode, "village", c.score1, c.score2);
    hud.ShowClock(19, false, c.mode, "village", c.score1, c.score2);  // every second of the break
    EXPECT_EQ(hud.gameEndTitleText->text(), c.title);
    EXPECT_EQ(hud.gameEndMoneyText->text(), "+" + std::to_string(c.money)) << c.title;
    EXPECT_EQ(hud.gameEndXPText->text(), "+" + std::to_string(c.xp)) << c.title;
    // In the first row the store ends with 114 money and 57 experience, which is 7 + 90 - 40.
    // Booking the bonus on both clock calls would leave 128 and 107.
    EXPECT_EQ(prefs.GetInt("money"), 100 + c.money) << c.title;
    // The kills' experience was stored kill by kill: only the bonus is added.
    EXPECT_EQ(prefs.GetInt("xp"), 7 + c.xp - c.xpFromKills) << c.title;
    EXPECT_EQ(me.xpEarnedThisGame, 0);
    // The next round hides the panel and starts from nothing.
    hud.ShowClock(600, true, c.mode, "", 0, 0);
    EXPECT_FALSE(Shown(rig, "Game End"));
    EXPECT_EQ(hud.xpEarnedThisRound, 0);
    EXPECT_EQ(prefs.GetInt("money"), 100 + c.money);
  }
}

// Exactly two texts fill Team 1 and Team 2; one or three go to Team 3, joined by line breaks.
// Going from two texts to one also proves that the side-by-side panels are hidden again.
TEST(Hud, TwoBoardTextsGoSideBySideAnythingElseToOneColumn) {
  hudtest::Rig rig;
  game::UIManager& hud = *rig.hud;
  hud.ShowBoards({"blue", "red"});
  EXPECT_EQ(hud.team1Text->text(), "blue");
  EXPECT_EQ(hud.team2Text->text(), "red");
  EXPECT_TRUE(Shown(rig, "Leaderboards/Team 1"));
  EXPECT_FALSE(Shown(rig, "Leaderboards/Team 3"));
  hud.ShowBoards({"everyone"});
  EXPECT_EQ(hud.team3Text->text(), "everyone");
  EXPECT_FALSE(Shown(rig, "Leaderboards/Team 1"));
  EXPECT_FALSE(Shown(rig, "Leaderboards/Team 2"));
  EXPECT_TRUE(Shown(rig, "Leaderboards/Team 3"));
  hud.ShowBoards({"a", "b", "c"});
  EXPECT_EQ(hud.team3Text->text(), "a\nb\nc");
  hud.ShowFeed("Bot 2 killed Tester");
  EXPECT_EQ(hud.messagesText->text(), "Bot 2 killed Tester");
}

TEST(Hud, ClassChooserOpensFirstAppliesTheFirstChoiceAndRemindsAfter) {
  hudtest::Rig rig(hudtest::WithPrefs([](game::MyPlayerPrefs& p) {
    p.SetString("gun1class1", "mp7");
    p.SetString("gun2class1", "m1911");
    p.SetString("gun1class2", "svd");
    p.SetString("gun2class2", "m1911");
  }));
  game::UIManager& hud = *rig.hud;
  EXPECT_TRUE(Shown(rig, "Change Weapon"));
  EXPECT_TRUE(hud.paused && hud.choosingWeapon && hud.cursorFree);
  // "Menu" does nothing while choosing; Tab does nothing while paused.
  rig.Tap(Key::Escape);
  EXPECT_FALSE(Shown(rig, "Pause"));
  rig.Tap(Key::Tab);
  EXPECT_FALSE(Shown(rig, "Leaderboards"));
  // The picture follows the stored first gun of class 1, so "mp7" must give the sprite
  // "gun_mp7_0".
  EXPECT_EQ(hud.chooseClassSMG->transform().Find("Picture")->gameObject().GetComponent<engine::ui::Image>()->sprite,
            "gun_mp7_0");

  hud.ChooseClass(1);
  EXPECT_FALSE(Shown(rig, "Change Weapon"));
  EXPECT_FALSE(hud.paused);
  EXPECT_TRUE(hud.deltaPaused);  // movement waits one frame more
  rig.Step();
  EXPECT_FALSE(hud.deltaPaused);
  EXPECT_FALSE(hud.cursorFree);
  EXPECT_FALSE(hud.lastNotice());
  EXPECT_TRUE(rig.RunUntil([&] { return rig.Server()->primaryGun.get() == "mp7"; }, 2));

  hud.ActivateChangeWeapon();
  // A second choice takes another path: the server only records it as newClass and the player
  // keeps the mp7, which is why a notice appears this time and none did after the first choice.
  hud.ChooseClass(2);
  ASSERT_TRUE(hud.lastNotice());
  EXPECT_EQ(hud.lastNotice()->transform().parent()->gameObject().name(), "Canvas");
  EXPECT_TRUE(rig.RunUntil([&] { return rig.Server()->newClass == 2; }, 2));
  EXPECT_EQ(rig.Server()->primaryGun.get(), "mp7");  // until the next respawn
  rig.Seconds(3.5f);
  EXPECT_FALSE(hud.lastNotice());
}

TEST(Hud, PauseMenuSettingsAreShownAndStored) {
  hudtest::Rig rig;
  game::UIManager& hud = *rig.hud;
  hud.ChooseClass(0);
  // Frames must pass after the choice, because deltaPaused is still set until the next one.
  rig.Step(2);
  rig.Tap(Key::Escape);
  ASSERT_TRUE(Shown(rig, "Pause"));
  EXPECT_TRUE(hud.cursorFree);
  rig.Tap(Key::Tab);
  EXPECT_FALSE(Shown(rig, "Leaderboards"));

  // The volume is the square of the slider's position, while the text shows the position in
  // percent: 0.5 gives 0.25 and "50", 0.7 gives 0.49 and "70". The store keeps the position, 0.7,
  // since a stored square would be squared again when the next match reads it.
  hud.VolumeSliderUpdate(0.5f);
  EXPECT_FLOAT_EQ(hud.volume, 0.25f);
  EXPECT_EQ(hud.volumeText->text(), "50");
  hud.volumeSlider->SetValue(0.7f);  // the slider's own change
  EXPECT_FLOAT_EQ(hud.volume, 0.49f);
  EXPECT_EQ(hud.volumeText->text(), "70");
  hud.sensitivitySlider->SetValue(2.35f);
  // The text is rounded to one decimal, and a whole number is shown without it, as "5" below.
  EXPECT_EQ(hud.sensitivityText->text(), "2.4");
  hud.SensitivitySliderUpdate(5);
  EXPECT_EQ(hud.sensitivityText->text(), "5");
  hud.aimToggle->SetIsOn(false);
  EXPECT_FALSE(hud.aimModeToggle);
  const game::MyPlayerPrefs& prefs = *rig.client->prefs;
  EXPECT_FLOAT_EQ(prefs.GetFloat("volume"), 0.7f);
  EXPECT_FLOAT_EQ(prefs.GetFloat("sensitivity"), 5);

  rig.Tap(Key::Escape);
  EXPECT_FALSE(Shown(rig, "Pause"));
  rig.Tap(Key::Tab);
  EXPECT_TRUE(Shown(rig, "Leaderboards"));

  // A new match reads them back; a stored value out of range is held to the slider's.
  hudtest::Rig next(hudtest::WithPrefs([](game::MyPlayerPrefs& p) {
    p.SetFloat("volume", 0.5f);
    p.SetFloat("sensitivity", 1e9f);
    p.SetInt("aimModeToggle", 0);
  }));
  EXPECT_FLOAT_EQ(next.hud->volume, 0.25f);
  EXPECT_FLOAT_EQ(next.hud->sensitivity, next.hud->sensitivitySlider->maxValue);
  EXPECT_FALSE(next.hud->aimModeToggle);
}

TEST(Hud, OverlaysFollowHealthAndBlinding) {
  hudtest::Rig rig;
  game::UIManager& hud = *rig.hud;
  // The overlay grows stronger as health falls: 25 health must bring its alpha to 0.75.
  rig.Server()->health = 25;
  EXPECT_TRUE(rig.RunUntil([&] { return std::abs(hud.healthDisplay->color.a - 0.75f) < 1e-4f; }, 2));

  // A flash stays opaque for four seconds and fades during the fifth, so alpha is about 0.5 at 4.5
  // seconds and the overlay is gone at 5.1.
  hud.FlashPlayer();
  rig.Seconds(3.9f);
  EXPECT_FLOAT_EQ(hud.flashbangScreen->color.a, 1);
  rig.Seconds(0.6f);  // 4.5 s
  EXPECT_NEAR(hud.flashbangScreen->color.a, 0.5f, 0.03f);
  rig.Seconds(0.6f);
  EXPECT_FALSE(Shown(rig, "Flashbang Screen"));

  // A second flash while blinded blinds for its own full time.
  hud.FlashPlayer();
  rig.Seconds(3);
  // This flash starts three seconds after the previous one. Three seconds later the first has run
  // its five seconds, but its end must not hide the overlay, as the second is still in its opaque
  // part. After 2.1 seconds more both are over and the count of routines is back at zero.
  hud.FlashPlayer();
  rig.Seconds(3);
  EXPECT_TRUE(Shown(rig, "Flashbang Screen"));
  EXPECT_FLOAT_EQ(hud.flashbangScreen->color.a, 1);
  rig.Seconds(2.1f);
  EXPECT_FALSE(Shown(rig, "Flashbang Screen"));
  EXPECT_EQ(hud.flashRoutines, 0);
}

TEST(Hud, AmmunitionPromptsAndMaps) {
  hudtest::Rig rig;
  game::UIManager& hud = *rig.hud;
  hud.UpdateAmmoDisplay(30, 90, 2, 1, false);
  EXPECT_EQ(hud.ammoText->text(), "30/90");
  EXPECT_EQ(hud.grenadeText->text(), "2");
  hud.UpdateAmmoDisplay(0, 0, 0, 0, true);
  EXPECT_EQ(hud.ammoText->text(), "∞ / ∞");
  EXPECT_FALSE(hud.IsBigMap());
  // The returned value is the opposite of IsBigMap: false once the big map is open, true when the
  // small one is back.
  EXPECT_FALSE(hud.ToggleMinimap());
  EXPECT_TRUE(hud.IsBigMap());
  EXPECT_TRUE(hud.ToggleMinimap());
  hud.SetPrompts(true, false);
  EXPECT_TRUE(Shown(rig, "Safe Area/HMG Reminder"));
  EXPECT_FALSE(Shown(rig, "Safe Area/Mobile/HMG"));
  hud.SetOutOfBounds(true, 7);
  EXPECT_TRUE(Shown(rig, "Safe Area/Out Of Bounds"));
  EXPECT_EQ(hud.outOfBoundsText->text(), "7");
}
