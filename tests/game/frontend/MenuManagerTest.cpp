/*
 * Drives the real menu through its widgets and checks what comes out: stored preferences, match
 * settings, visible widgets and start requests. A typical test sets a dropdown or text, steps a
 * frame so the menu can pick the change up, then compares. Values that must survive a restart are
 * checked by opening a second menu over the same data folder. The legacy save test builds its
 * menus by hand, since its file has to be in the folder before the first opening.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/frontend/MatchStarter.h"
#include "game/localisation/MenuLanguages.h"
#include "game/match/MultiplayerManager.h"
#include "tests/game/frontend/MenuFixture.h"
#include "tests/game/persistence/PersistenceTestSupport.h"

namespace game {
namespace {

using testing::MenuFixture;

// Text is set without a notification, so parsing and correction have to happen in the frame step.
// The cap depends on the map: 99 becomes 50 on island but 15 on village. A corrected number is
// written back into the field, while "abc" and an empty field keep their text.
TEST(MenuManager, BotCountsAreParsedClampedAndShownCorrected) {
  MenuFixture f;
  MenuManager& m = f.manager();
  struct Case {
    const char* typed;
    const char* map;
    int stored;
    const char* shown;
  } cases[] = {
      {"abc", "village", 0, "abc"},  // not a number counts as 0; the text stays
      {"-3", "village", 0, "0"},     {"99", "island", 50, "50"}, {"99", "village", 15, "15"},
      {"", "village", 5, ""},        {"12", "village", 12, "12"},
  };
  // One menu serves all cases, so each starts from the previous result. The empty text follows a
  // stored 15, which shows that 5 is a real default and not a leftover.
  for (const Case& c : cases) {
    const auto it = std::find(m.mapNames.begin(), m.mapNames.end(), c.map);
    ASSERT_NE(it, m.mapNames.end());
    // The dropdown value is the map's position in mapNames. It has to be set before the step,
    // because the cap is taken from the selected map.
    m.mapDropdown->SetValue(static_cast<int>(it - m.mapNames.begin()));
    m.blueBotsInput->SetTextWithoutNotify(c.typed);
    f.Step();
    EXPECT_EQ(f.prefs().GetInt("blueBots"), c.stored) << c.typed << " on " << c.map;
    EXPECT_EQ(m.blueBotsInput->text(), c.shown) << c.typed << " on " << c.map;
    EXPECT_EQ(m.matchSettings.blueBotCount, c.stored);
  }
}

// Follows the host page from widgets to MatchRequest: mode 1 hides the red bots, mode 2 hides the
// blue bots and the timer, and the values chosen on the way still arrive in the request.
TEST(MenuManager, HostPageSettingsReachTheStoreTheServerAndTheStartRequest) {
  struct Starter : MatchStarter {
    std::vector<MatchRequest> requests;
    void StartMatch(const MatchRequest& r) override { requests.push_back(r); }
  } starter;
  MenuFixture f;
  // Registers the recorder after the menu has opened. It is declared before the fixture, so it
  // outlives the world that holds its pointer.
  f.menu.world->Set<MatchStarter>(&starter);
  MenuManager& m = f.manager();
  m.gameModeDropdown->SetValue(1);
  m.timerDropdown->SetValue(3);
  m.difficultyDropdown->SetValue(2);
  m.redBotsInput->SetTextWithoutNotify("4");
  f.Step();
  EXPECT_TRUE(m.blueBotsInput->gameObject().activeSelf());
  EXPECT_FALSE(m.redBotsInput->gameObject().activeSelf()) << "FFA has no red team";
  // The store keeps the dropdown index, 3, while the match settings hold the value that index
  // selects, 9999.
  EXPECT_EQ(f.prefs().GetInt("gameTimer"), 3);
  EXPECT_EQ(m.matchSettings.gameTimer, 9999);
  m.gameModeDropdown->SetValue(2);
  f.Step();
  EXPECT_FALSE(m.blueBotsInput->gameObject().activeSelf());
  EXPECT_FALSE(m.timerDropdown->gameObject().activeSelf());

  // HostGame only puts up the loading screen; the request is made during the next step, so the
  // list must still be empty in between.
  m.HostGame();
  EXPECT_NE(f.Find("Loading Screen"), nullptr);
  EXPECT_TRUE(starter.requests.empty()) << "the start waits one frame for the loading screen";
  f.Step();
  ASSERT_EQ(starter.requests.size(), 1u);
  const MatchRequest& r = starter.requests[0];
  EXPECT_EQ(r.kind, MatchRequest::Kind::Host);
  EXPECT_EQ(r.port, 7777);
  EXPECT_EQ(r.gameMode, 2);
  EXPECT_EQ(r.botDifficulty, 2);
  // The 4 was typed before mode 1 hid the field, so hiding a field must not reset its number.
  EXPECT_EQ(r.redBotCount, 4);
  EXPECT_EQ(r.mapId, f.prefs().GetString("map"));

  m.addressInput->SetTextWithoutNotify("10.0.0.7");
  m.JoinGame();
  f.Step();
  ASSERT_EQ(starter.requests.size(), 2u);
  EXPECT_EQ(starter.requests[1].kind, MatchRequest::Kind::Join);
  EXPECT_EQ(starter.requests[1].address, "10.0.0.7");
}

// Back leads to the parent page, not straight to the menu: from DirectJoinGame it takes two
// presses, by way of JoinGame.
TEST(MenuManager, BackButtonAndNameAndToggles) {
  MenuFixture f;
  MenuManager& m = f.manager();
  const auto page = [](MenuScene s) { return static_cast<std::int32_t>(s); };
  m.ChangeMenuScene(page(MenuScene::Controls));
  m.OnBackButtonClicked();
  EXPECT_EQ(m.currentScene(), MenuScene::Settings);
  m.ChangeMenuScene(page(MenuScene::DirectJoinGame));
  m.OnBackButtonClicked();
  EXPECT_EQ(m.currentScene(), MenuScene::JoinGame);
  m.OnBackButtonClicked();
  EXPECT_EQ(m.currentScene(), MenuScene::Menu);
  EXPECT_FALSE(m.backButton->gameObject().activeSelf());

  // SetText is used here, and the name is stored without a frame step in between. An empty name is
  // stored as "Player".
  m.nameInput->SetText("Anna");
  EXPECT_EQ(f.prefs().GetString("name"), "Anna");
  m.nameInput->SetText("");
  EXPECT_EQ(f.prefs().GetString("name"), "Player");
  m.useShadowToggle->SetIsOn(true);
  m.ChangeMenuScene(page(MenuScene::Menu));  // stores the toggles
  // The reference m belongs to the menu that Reopen replaces, so the checks after it go through
  // f.manager().
  f.Reopen();
  EXPECT_TRUE(f.manager().useShadowToggle->isOn());
  EXPECT_EQ(f.manager().nameInput->text(), "") << "the stored fallback name is not put back";
}

TEST(MenuManager, FirstOpeningGivesCoinsOnceAndMigratesTheLegacySaveOnce) {
  engine::LogCapture log;
  log.Silence();
  const std::string dir = testsupport::MakeTempDir("menu-legacy");
  // An unreadable legacy save migrates the new-record defaults: level 1, 250 / 2 coins.
  testing::WriteText(dir + "/localdata.sav", "not a stream");
  MenuWorldOptions options;
  options.dataDir = dir;
  options.onlyMaps = {"village"};
  std::string error;
  {
    // The inner scope ends the first menu before the second opens, so the second can know the 999
    // coins only from the data folder.
    MenuWorld first = MenuWorld::Make(options, &error);
    ASSERT_TRUE(first) << error;
    first.world->Step(1.0f / 30);
    EXPECT_EQ(first.prefs->GetInt("loadedLegacyData"), 1);
    EXPECT_EQ(first.prefs->GetInt("level"), 1);
    EXPECT_EQ(first.prefs->GetInt("money"), 125) << "the migration replaces the welcome gift";
    EXPECT_EQ(first.prefs->GetInt("showAdCountdown"), 2);
    EXPECT_EQ(first.prefs->GetString("gun1class2"), "r700") << "default loadouts";
    EXPECT_EQ(first.prefs->GetString("gun2class3"), "m1911");
    // An amount that neither the gift nor the migration's 125 would produce, so a second run of
    // either would show.
    first.prefs->SetInt("money", 999);
  }
  MenuWorld second = MenuWorld::Make(options, &error);
  ASSERT_TRUE(second) << error;
  second.world->Step(1.0f / 30);
  EXPECT_EQ(second.prefs->GetInt("money"), 999) << "neither the gift nor the migration runs again";
}

TEST(MenuManager, LanguageChangeRetranslatesEveryLabelAndDropdownOfThePage) {
  MenuFixture f;
  MenuManager& m = f.manager();
  m.ChangeMenuScene(static_cast<std::int32_t>(MenuScene::Settings));
  f.Step();
  auto label = [&](const char* name) { return f.Find(name)->GetComponentInChildren<engine::ui::Text>()->text(); };
  EXPECT_EQ(label("Shadows Toggle"), "Shadows");
  m.ChangeMenuScene(static_cast<std::int32_t>(MenuScene::HostGame));
  f.Step();
  // Selects entry 2 before the language changes, so that the kept selection can be told from a
  // reset to entry 0.
  m.difficultyDropdown->SetValue(2);
  m.ChangeMenuScene(static_cast<std::int32_t>(MenuScene::Settings));

  // No frame is stepped after this, so the change itself has to retranslate the labels, including
  // the dropdown of the HostGame page that is not open.
  m.languageDropdown->SetValue(MenuLanguages::DropdownValueOf("German"));
  EXPECT_EQ(f.prefs().GetString("language"), "German");
  EXPECT_EQ(m.categoryTitleText->text(), "Einstellungen");
  EXPECT_EQ(label("Shadows Toggle"), "Schatten");
  EXPECT_EQ(label("Language Label"), "Sprache");
  EXPECT_EQ(label("Back"), "Zurück");
  // Scene dropdowns keep their selection; code-built ones are rebuilt translated.
  EXPECT_EQ(m.difficultyDropdown->options[0].text, "Leicht");
  EXPECT_EQ(m.difficultyDropdown->captionText->text(), m.difficultyDropdown->options[2].text);
  EXPECT_EQ(m.primaryAttachmentDropdown->options[0].text, "Keine");
  EXPECT_NE(m.xpText->text().find("Stufe"), std::string::npos) << m.xpText->text();
}

}  // namespace
}  // namespace game
