/*
 * Runs the menu, from the player's stored choices to the request that starts a match. Bind finds
 * the screen's widgets by name and hooks up their events, OpeningSequence fills them from
 * MyPlayerPrefs, and from then on UpdateMatchSettings copies the match widgets back into the
 * store, matchSettings and the MultiplayerManager if there is one. Hosting, joining and the
 * dedicated server each turn matchSettings into a MatchRequest that Start hands to the registered
 * MatchStarter. The order Bind, OpeningSequence, first update matters, since an update before the
 * restore would overwrite saved choices with the widgets' defaults. Widgets may be absent, so they
 * are tested before use.
 */
#include "game/frontend/MenuManager.h"

#include <charconv>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputState.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/SpriteSheet.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/frontend/MenuPopups.h"
#include "game/frontend/Progression.h"
#include "game/frontend/ShopManager.h"
#include "game/localisation/DeviceLanguage.h"
#include "game/localisation/MenuLanguages.h"
#include "game/localisation/TranslatedWidgets.h"
#include "game/localisation/Translator.h"
#include "game/match/MultiplayerManager.h"
#include "game/persistence/LegacyMigration.h"
#include "game/persistence/MyPlayerPrefs.h"
#include "game/services/AdsInitializer.h"

namespace game {

namespace {

// The order must match the values of MenuScene, because ChangeMenuScene and OnBackButtonClicked
// index pages with the scene's number.
constexpr const char* kPageNames[MenuManager::kPageCount] = {
    "Menu UI", "Weapons UI", "Host UI", "Browse UI", "Direct Join UI", "Settings UI", "Shop UI", "Controls UI"};

// Hands back a reference so that callers need no null test; that is why a missing store ends the
// program here instead of returning.
MyPlayerPrefs& Prefs(engine::World& w) {
  MyPlayerPrefs* p = MyPlayerPrefs::instance(w);
  if (!p) {
    // The menu world always has a store (MenuWorld makes it first); a
    // missing one is a programming fault, not outside input.
    engine::Log::Error("menu: the world has no player data store");
    std::abort();
  }
  return *p;
}

}  // namespace

MenuManager* MenuManager::instance(const engine::World& world) { return world.Get<MenuManager>(); }

void MenuManager::OnCreate() {
  world().Set<MenuManager>(this);
  // Labels and dropdowns of an earlier menu are dropped.
  TranslatedWidgets::Of(world()).Clear();
  perkUnlockLevels = Progression::DefaultPerkUnlockLevels();
  perkCosts = Progression::DefaultPerkCosts();
}

void MenuManager::OnDestroy() {
  // Clears the entry just when it still points here, so a newer menu that registered before this
  // one was destroyed keeps its place.
  if (world().Get<MenuManager>() == this) world().Set<MenuManager>(nullptr);
}

// Without a translator the key itself is shown. The keys are readable English, so the menu stays
// usable.
std::string MenuManager::Tr(std::string_view key) const {
  Translator* t = Translator::Get(world());
  return t ? t->Translate(key) : std::string(key);
}

// Meant to run once per menu: a second call would append the map names again and add a second
// listener to each widget, so one click would act twice. A name the screen lacks gives a warning
// and a null pointer.
void MenuManager::Bind(engine::GameObject& screen) {
  auto obj = [&](const char* name) -> engine::GameObject* {
    engine::Transform* t = screen.transform().Find(name);
    if (!t) engine::Log::Warning(std::string("menu: the screen has no '") + name + "'");
    return t ? &t->gameObject() : nullptr;
  };
  auto get = [&]<class T>(const char* name, T*& out) {
    engine::GameObject* o = obj(name);
    // Null as well when the object exists but has no component of type T; that case gives no
    // warning.
    out = o ? o->GetComponent<T>() : nullptr;
  };
  auto click = [&](const char* name, auto fn) {
    engine::ui::Button* b = nullptr;
    get(name, b);
    // The listener keeps a bare pointer to this menu, so the button must not fire after the menu
    // is gone.
    if (b) b->onClick.AddListener([this, fn] { fn(*this); });
  };
  for (int i = 0; i < kPageCount; ++i) pages[i] = obj(kPageNames[i]);
  get("Title", titleText);
  get("Title Shadow", titleTextShadow);
  get("Category Title", categoryTitleText);
  get("XP Text", xpText);
  get("XP Bar", xpBar);
  get("Perk Description", perkDescriptionText);
  get("Back", backButton);
  get("Name Input", nameInput);
  get("Address Input", addressInput);
  get("Port Input", portInput);
  get("Blue Bots Input", blueBotsInput);
  get("Red Bots Input", redBotsInput);
  get("Class Dropdown", classDropdown);
  get("Class Dropdown", classDropdownImage);
  get("Primary Dropdown", primaryWeaponsDropdown);
  get("Secondary Dropdown", secondaryWeaponsDropdown);
  get("Primary Attachment Dropdown", primaryAttachmentDropdown);
  get("Secondary Attachment Dropdown", secondaryAttachmentDropdown);
  get("Primary Skin Dropdown", primarySkinDropdown);
  get("Secondary Skin Dropdown", secondarySkinDropdown);
  get("Perk Dropdown", perkDropdown);
  get("Map Dropdown", mapDropdown);
  get("Map Display", mapDisplay);
  // Remembered now because OnMapSelectDropdownChanged turns the panel white for a picture and
  // needs the original tint back for a map without one.
  if (mapDisplay) mapDisplayTint_ = mapDisplay->color;
  get("Game Mode Dropdown", gameModeDropdown);
  get("Difficulty Dropdown", difficultyDropdown);
  get("Timer Dropdown", timerDropdown);
  get("Language Dropdown", languageDropdown);
  get("Shadows Toggle", useShadowToggle);
  get("Ping Toggle", showPingToggle);
  get("Music Toggle", playMusicToggle);
  communityButtonDot = obj("Community Dot");
  mailButtonDot = obj("Mail Dot");

  // The map options name the map ids; each has its picture.
  if (mapDropdown)
    for (const auto& o : mapDropdown->options) {
      // Both lists grow together and share the dropdown's index. An option reading "desert" gives
      // the map id "desert" and the picture "map_desert".
      mapNames.push_back(o.text);
      mapTextures.push_back("map_" + o.text);
    }

  // Makes a handler for one scene, so the buttons below differ just in the scene they name.
  auto page = [](MenuScene s) { return [s](MenuManager& m) { m.ChangeMenuScene(static_cast<std::int32_t>(s)); }; };
  click("Back", [](MenuManager& m) { m.OnBackButtonClicked(); });
  click("Play Button", page(MenuScene::HostGame));
  click("Join Button", page(MenuScene::JoinGame));
  click("Weapons Button", page(MenuScene::Weapons));
  click("Shop Button", page(MenuScene::Shop));
  click("Settings Button", page(MenuScene::Settings));
  click("Controls Button", page(MenuScene::Controls));
  click("Direct Connect Button", page(MenuScene::DirectJoinGame));
  click("Start Button", [](MenuManager& m) { m.HostGame(); });
  click("Join Address Button", [](MenuManager& m) { m.JoinGame(); });
  click("Dedicated Button", [](MenuManager& m) { m.TESTINGStartDedicatedServer(); });
  click("Reset Controls Button", [](MenuManager& m) { m.ResetMobileControls(); });
  click("Community Button", [](MenuManager& m) { m.ShowSocialMedia(); });
  click("Feedback Button", [](MenuManager& m) { m.SpawnFeedbackButton(); });
  click("Mail Button", [](MenuManager& m) { m.ShowRecentMessage(); });
  click("Refresh Button", [](MenuManager& m) { engine::Log::NotAvailable(m.world(), "the server browser"); });

  // The new index is dropped on purpose; handlers take no argument and read the widgets
  // themselves, which lets other code call them directly after a silent change.
  auto onChange = [this](engine::ui::Dropdown* d, auto fn) {
    if (d) d->onValueChanged.AddListener([this, fn](int) { fn(*this); });
  };
  onChange(classDropdown, [](MenuManager& m) { m.OnChangeClass(); });
  onChange(primaryWeaponsDropdown, [](MenuManager& m) { m.SoldierChangedWeapon(true); });
  onChange(secondaryWeaponsDropdown, [](MenuManager& m) { m.SoldierChangedWeapon(false); });
  onChange(primaryAttachmentDropdown, [](MenuManager& m) { m.OnAttachmentChanged(true); });
  onChange(secondaryAttachmentDropdown, [](MenuManager& m) { m.OnAttachmentChanged(false); });
  onChange(primarySkinDropdown, [](MenuManager& m) { m.OnGunSkinChanged(true); });
  onChange(secondarySkinDropdown, [](MenuManager& m) { m.OnGunSkinChanged(false); });
  onChange(perkDropdown, [](MenuManager& m) { m.SoldierChangedPerk(); });
  onChange(mapDropdown, [](MenuManager& m) { m.OnMapSelectDropdownChanged(); });
  onChange(languageDropdown, [](MenuManager& m) { m.OnLanguageChanged(); });
  if (nameInput) nameInput->onValueChanged.AddListener([this](const std::string&) { OnNameInputChanged(); });
  if (playMusicToggle) playMusicToggle->onValueChanged.AddListener([this](bool) { OnPlayMusicChanged(); });
}

void MenuManager::OnStart() { OpeningSequence(); }

// Hides all pages and blanks the titles first, then shows the one asked for, so no state of the
// previous page has to be known. An unknown number leaves every page hidden and current_
// unchanged.
void MenuManager::ChangeMenuScene(std::int32_t scene) {
  for (engine::GameObject* p : pages)
    if (p) p->SetActive(false);
  if (nameInput) nameInput->gameObject().SetActive(true);
  for (engine::ui::Text* t : {titleTextShadow, titleText, categoryTitleText})
    if (t) t->SetText("");
  if (backButton) backButton->gameObject().SetActive(true);
  // Keeps current_ in step with the visible page; OnUpdate relies on it to ignore the back key on
  // the main menu. It is set even when the page object is missing.
  auto show = [&](MenuScene s) {
    if (engine::GameObject* p = pages[static_cast<int>(s)]) p->SetActive(true);
    current_ = s;
  };
  auto title = [&](std::string_view key) {
    if (categoryTitleText) categoryTitleText->SetText(Tr(key));
  };
  MyPlayerPrefs& prefs = Prefs(world());
  switch (static_cast<MenuScene>(scene)) {
    case MenuScene::Menu: {
      const std::string t = Tr("TARNOVA");
      if (titleText) titleText->SetText(t);
      if (titleTextShadow) titleTextShadow->SetText(t);
      show(MenuScene::Menu);
      if (backButton) backButton->gameObject().SetActive(false);
      // Coming back to the main menu is what saves these three toggles. A missing toggle is stored
      // as 0. "stopMusic" is kept inverted, so 0 means that music plays.
      prefs.SetInt("useShadow", useShadowToggle && useShadowToggle->isOn() ? 1 : 0);
      prefs.SetInt("stopMusic", playMusicToggle && !playMusicToggle->isOn() ? 1 : 0);
      prefs.SetInt("showPing", showPingToggle && showPingToggle->isOn() ? 1 : 0);
      break;
    }
    case MenuScene::Weapons:
      OnChangeClass();
      title("Choose Weapons");
      show(MenuScene::Weapons);
      break;
    case MenuScene::HostGame:
      title("Host Game");
      show(MenuScene::HostGame);
      break;
    case MenuScene::JoinGame:
      title("Join Game");
      show(MenuScene::JoinGame);
      break;
    case MenuScene::DirectJoinGame:
      title("Direct Connect");
      show(MenuScene::DirectJoinGame);
      break;
    case MenuScene::Settings:
      title("Settings");
      show(MenuScene::Settings);
      break;
    case MenuScene::Shop:
      show(MenuScene::Shop);
      if (ShopManager* shop = ShopManager::instance(world())) shop->ChangeShopScene(0);
      title("Shop");
      break;
    case MenuScene::Controls:
      title("Customize Controls");
      show(MenuScene::Controls);
      break;
    default: break;  // no page shown
  }
}

// Goes by which page is really active. Controls leads to Settings and direct connect to the join
// page, and a second step back from either reaches the main menu, as does any other page.
void MenuManager::OnBackButtonClicked() {
  auto active = [&](MenuScene s) {
    engine::GameObject* p = pages[static_cast<int>(s)];
    return p && p->activeSelf();
  };
  if (active(MenuScene::Controls)) ChangeMenuScene(static_cast<std::int32_t>(MenuScene::Settings));
  else if (active(MenuScene::DirectJoinGame)) ChangeMenuScene(static_cast<std::int32_t>(MenuScene::JoinGame));
  else ChangeMenuScene(static_cast<std::int32_t>(MenuScene::Menu));
}

void MenuManager::OpeningSequence() {
  MyPlayerPrefs& prefs = Prefs(world());
  // The toggles must be restored before the ChangeMenuScene call below, because entering the main
  // menu writes their current state back to the store.
  if (prefs.GetInt("useShadow") == 1 && useShadowToggle) useShadowToggle->SetIsOnWithoutNotify(true);
  if (prefs.GetInt("stopMusic") == 1 && playMusicToggle) playMusicToggle->SetIsOnWithoutNotify(false);
  if (prefs.GetInt("showPing") == 1 && showPingToggle) showPingToggle->SetIsOnWithoutNotify(true);
  ChangeMenuScene(static_cast<std::int32_t>(MenuScene::Menu));
  musicVolume = playMusicToggle && !playMusicToggle->isOn() ? 0.0f : 0.7f;
  StartRoutine(StartMusic());
  engine::Log::NotAvailable(world(), "the lobby's announcement and community link");

  // Happens once per store, guarded by the flag set inside. The 100 is added to whatever money is
  // there, and the language is set just when the device's language could be determined.
  if (prefs.GetInt("welcomeMoney") == 0) {
    prefs.SetInt("money", prefs.GetInt("money") + 100);
    prefs.SetInt("welcomeMoney", 1);
    prefs.SetInt("showAdCountdown", 2);
    if (auto language = DeviceLanguage::Detect()) prefs.SetString("language", *language);
  }
  if (prefs.GetInt("checkedOutSocialMedia") == 0 && communityButtonDot) communityButtonDot->SetActive(true);
  // Tried again on each opening for as long as the flag reads 0.
  if (prefs.GetInt("loadedLegacyData") == 0) AttemptLoadLegacyData();
  UpdateXP();
  // Replaces any sensitivity under 1 with 15, so a stored 0 cannot leave the look controls dead.
  if (prefs.GetFloat("sensitivity") < 1.0f) prefs.SetFloat("sensitivity", 15.0f);

  // The position in this array is the class number: class 0 starts with the first entry of
  // arNames, class 3 with the first of shotgunNames. An empty list is skipped, since front() on it
  // would be undefined.
  const std::vector<std::string>* lists[] = {&arNames, &smgNames, &sniperNames, &shotgunNames};
  for (int c = 0; c < 4; ++c) {
    const std::string key = "gun1class" + std::to_string(c);
    if (prefs.GetString(key).empty() && !lists[c]->empty()) prefs.SetString(key, lists[c]->front());
  }
  for (int c = 0; c < 4; ++c) {
    const std::string key = "gun2class" + std::to_string(c);
    if (prefs.GetString(key).empty()) prefs.SetString(key, "m1911");
  }
  // The frame-rate cap and the pointer are the window's: the menu runs at
  // 30 frames per second with a free pointer.

  if (classDropdown) classDropdown->SetValueWithoutNotify(prefs.GetInt("class"));
  // Comes after the weapon defaults above, so the selected class already has both guns stored when
  // it is applied.
  OnChangeClass();

  // The map is stored by name, so the choice survives a change in the order of the options. An
  // unknown name leaves the dropdown where it was.
  const std::string map = prefs.GetString("map");
  if (mapDropdown)
    for (std::size_t i = 0; i < mapDropdown->options.size() && i < mapNames.size(); ++i)
      if (mapNames[i] == map) {
        mapDropdown->SetValueWithoutNotify(static_cast<int>(i));
        mapDropdown->RefreshShownValue();
        break;
      }
  // Called by hand because the silent set above raises no event, and the picture would otherwise
  // not follow the restored map.
  OnMapSelectDropdownChanged();
  if (languageDropdown) {
    const int v = MenuLanguages::DropdownValueOf(prefs.GetString("language"));
    // A negative value means the stored language has no entry in the dropdown, which then keeps
    // its selection.
    if (v >= 0) {
      languageDropdown->SetValueWithoutNotify(v);
      languageDropdown->RefreshShownValue();
    }
  }
  // Until this point OnLanguageChanged returns at once, so filling the widgets cannot store a
  // language or jump to the settings page.
  initializingDropdowns = false;

  // HasKey tells a stored 0 from no choice at all; without a key the widget keeps the screen's own
  // default. For the timer the stored number is the dropdown's index, not seconds.
  if (prefs.HasKey("botDifficulty") && difficultyDropdown)
    difficultyDropdown->SetValueWithoutNotify(prefs.GetInt("botDifficulty"));
  if (prefs.HasKey("gameTimer") && timerDropdown) timerDropdown->SetValueWithoutNotify(prefs.GetInt("gameTimer"));
  if (prefs.HasKey("gameMode") && gameModeDropdown) {
    gameModeDropdown->SetValueWithoutNotify(prefs.GetInt("gameMode"));
    gameModeDropdown->RefreshShownValue();
  }
  for (engine::ui::Dropdown* d : {difficultyDropdown, timerDropdown})
    if (d) d->RefreshShownValue();
  // "Player" is what OnNameInputChanged stores for an empty field, so it is not written into the
  // field as if the player had typed it.
  if (prefs.HasKey("name") && prefs.GetString("name") != "Player" && nameInput)
    nameInput->SetTextWithoutNotify(prefs.GetString("name"));
  // Has to come before the port field is filled below, which reads this key.
  if (!prefs.HasKey("port")) prefs.SetInt("port", kDefaultPort);
  // One key answers for both teams because UpdateMatchSettings always writes the two together.
  if (prefs.HasKey("blueBots")) {
    if (blueBotsInput) blueBotsInput->SetTextWithoutNotify(std::to_string(prefs.GetInt("blueBots")));
    if (redBotsInput) redBotsInput->SetTextWithoutNotify(std::to_string(prefs.GetInt("redBots")));
  }
  if (portInput) portInput->SetTextWithoutNotify(std::to_string(prefs.GetInt("port")));

  animationSoldier.trigger = "SetMenu";
  animationSoldier.team = prefs.GetInt("lastTeam");
  ++animationSoldier.looksRefreshed;
  if (!dontUpdateSkinOrDropdown) OnAttachmentChanged(true, true, true);
  if (!dontUpdateSkinOrDropdown) OnGunSkinChanged(true, true, true);
}

// Waits two seconds and then for as long as an ad is showing. Without an AdsInitializer there is
// nothing to wait for. musicStarted is just a flag for whoever plays the music.
engine::Routine MenuManager::StartMusic() {
  co_await engine::WaitSeconds{2.0f};
  // The music waits while an interstitial ad covers the screen; the window plays it.
  co_await engine::WaitUntil{[this] {
    const AdsInitializer* ads = world().Get<AdsInitializer>();
    return !ads || !ads->showingAd;
  }};
  musicStarted = true;
}

// Turns the typed text into a count between 0 and the map's limit. Empty text gives 5, " +7 "
// gives 7, "12a" gives 0 and "-3" gives 0. corrected is set just when a bound changed the number,
// so "12a" yields 0 without the field being rewritten.
std::int32_t MenuManager::ClampBotCount(const std::string& text, const std::string& mapId, bool* corrected) {
  if (corrected) *corrected = false;
  std::int32_t n = 5;
  if (!text.empty()) {
    // A decimal int32, spaces around it allowed; anything else counts as 0.
    std::size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
    n = 0;
    if (b != std::string::npos) {
      const char* first = text.data() + b;
      const char* last = text.data() + e + 1;
      // std::from_chars accepts a minus sign but no plus, so the plus is stepped over here. first
      // is valid to read, since a non-space character was found.
      if (*first == '+') ++first;
      std::int32_t v = 0;
      const auto [end, ec] = std::from_chars(first, last, v);
      // Both tests are needed: ec catches a number too large for 32 bits, and end == last rejects
      // trailing characters. In either case n stays 0.
      if (ec == std::errc() && end == last) n = v;
    }
  }
  if (n < 0) {
    n = 0;
    if (corrected) *corrected = true;
  }
  const std::int32_t limit = MultiplayerManager::MaxBotsPerTeam(mapId);
  if (n > limit) {
    n = limit;
    if (corrected) *corrected = true;
  }
  return n;
}

// Takes the widgets as the single source and pushes their values outward. It runs from OnUpdate
// and again just before hosting, so a value changed in the same frame is not missed.
void MenuManager::UpdateMatchSettings() {
  MyPlayerPrefs& prefs = Prefs(world());
  if (input) {
    using engine::input::Key;
    // Developer keys.
    if (input->GetKeyDown(Key::X)) prefs.SetInt("xp", prefs.GetInt("xp") + 10), UpdateXP();
    // The comma keeps both calls under the one if, so the display is refreshed just on the frame
    // of the key press.
    if (input->GetKeyDown(Key::Z)) prefs.SetInt("xp", prefs.GetInt("xp") + 300), UpdateXP();
    if (input->GetKeyDown(Key::R)) prefs.SetInt("level", 0), prefs.SetInt("xp", 0), UpdateXP();
  }
  const int mapIndex = mapDropdown ? mapDropdown->value() : 0;
  // Without a map dropdown the index is 0, and with no names at all the id is empty; the range
  // test also covers an index outside mapNames.
  const std::string mapId =
      mapIndex >= 0 && mapIndex < static_cast<int>(mapNames.size()) ? mapNames[static_cast<std::size_t>(mapIndex)] : "";
  prefs.SetString("map", mapId);

  auto bots = [&](engine::ui::InputField* field) {
    bool corrected = false;
    const std::int32_t n = ClampBotCount(field ? field->text() : std::string(), mapId, &corrected);
    // Writes the bounded number back so the player sees what will be used; the silent set raises
    // no change event.
    if (corrected && field) field->SetTextWithoutNotify(std::to_string(n));
    return n;
  };
  const std::int32_t blue = bots(blueBotsInput), red = bots(redBotsInput);
  const std::int32_t mode = gameModeDropdown ? gameModeDropdown->value() : 0;
  // Mode 2 hides both bot fields and the timer, mode 1 hides the red bots alone. Hidden fields are
  // still read and stored, so their values return when the mode changes back.
  if (blueBotsInput) blueBotsInput->gameObject().SetActive(mode != 2);
  if (redBotsInput) redBotsInput->gameObject().SetActive(mode != 1 && mode != 2);
  if (timerDropdown) timerDropdown->gameObject().SetActive(mode != 2);
  const std::int32_t difficulty = difficultyDropdown ? difficultyDropdown->value() : 0;
  // Bounded to 0..3 because it indexes kMatchLengths below. The store keeps this index, while
  // matchSettings and the server get the length it stands for.
  const std::int32_t timer = timerDropdown ? std::clamp(timerDropdown->value(), 0, 3) : 0;
  prefs.SetInt("blueBots", blue);
  prefs.SetInt("redBots", red);
  prefs.SetInt("botDifficulty", difficulty);
  prefs.SetInt("gameTimer", timer);
  prefs.SetInt("gameMode", mode);

  matchSettings.mapId = mapId;
  matchSettings.blueBotCount = blue;
  matchSettings.redBotCount = red;
  matchSettings.botDifficulty = difficulty;
  matchSettings.gameMode = mode;
  matchSettings.gameTimer = kMatchLengths[timer];
  // A server object already in the world receives the same values directly, so it and
  // matchSettings agree.
  if (MultiplayerManager* server = MultiplayerManager::instance(world())) {
    server->mapId = mapId;
    server->blueBotCount = blue;
    server->redBotCount = red;
    server->botDifficulty = difficulty;
    server->gameMode = mode;
    server->gameTimer = matchSettings.gameTimer;
  }
}

void MenuManager::OnUpdate() {
  UpdateMatchSettings();
  if (input && (input->GetKeyDown(engine::input::Key::Escape) ||
                input->GetGamepadButtonDown(engine::input::GamepadButton::East)) &&
      current_ != MenuScene::Menu)
    OnBackButtonClicked();
}

void MenuManager::ShowLoadingScreen() { MenuPopups::ShowLoadingScreen(world(), contentDir, Tr("Loading...")); }

// With a loading screen this runs in two passes: the first shows the screen and schedules
// StartAfterOneFrame, which calls back with false and reaches the starter. Starting in the first
// pass would leave no frame in which to draw the screen.
void MenuManager::Start(MatchRequest request, bool withLoadingScreen) {
  if (withLoadingScreen) {
    ShowLoadingScreen();
    StartRoutine(StartAfterOneFrame(std::move(request)));
    return;
  }
  MatchStarter* starter = world().Get<MatchStarter>();
  // A world in which no program registered a starter, such as one holding just the menu, logs the
  // request and stays where it is.
  if (!starter) {
    engine::Log::NotAvailable(world(), "starting a match from the menu");
    return;
  }
  starter->StartMatch(request);
}

engine::Routine MenuManager::StartAfterOneFrame(MatchRequest request) {
  co_await engine::NextFrame{};  // the loading screen is drawn first
  Start(std::move(request), false);
}

void MenuManager::HostGame() {
  // Refreshes matchSettings first, because the copy on the next line is what the match is started
  // with.
  UpdateMatchSettings();
  MatchRequest r = matchSettings;
  r.kind = MatchRequest::Kind::Host;
  r.port = Prefs(world()).GetInt("port");
  Start(std::move(r), true);
}

void MenuManager::JoinGame() {
  JoinGame(addressInput ? addressInput->text() : std::string(), Prefs(world()).GetInt("port"));
}

void MenuManager::JoinGame(const std::string& address, std::int32_t port) {
  MatchRequest r = matchSettings;
  r.kind = MatchRequest::Kind::Join;
  r.address = address;
  r.port = port;
  Start(std::move(r), true);
}

void MenuManager::TESTINGStartDedicatedServer() {
  UpdateMatchSettings();
  // Marked before Start, which runs without a loading screen here and so calls the starter
  // immediately.
  if (MultiplayerManager* server = MultiplayerManager::instance(world())) server->isDedicatedServer = true;
  MatchRequest r = matchSettings;
  r.kind = MatchRequest::Kind::DedicatedServer;
  r.port = Prefs(world()).GetInt("port");
  Start(std::move(r), false);
}

void MenuManager::OnNameInputChanged() {
  const std::string name = nameInput ? nameInput->text() : std::string();
  Prefs(world()).SetString("name", name.empty() ? "Player" : name);
}

void MenuManager::OnMapSelectDropdownChanged() {
  if (!mapDropdown || !mapDisplay) return;
  const int v = mapDropdown->value();
  // An index beyond the known pictures keeps the previous sprite; the tint below is then chosen
  // for that sprite.
  if (v >= 0 && v < static_cast<int>(mapTextures.size())) mapDisplay->sprite = mapTextures[static_cast<std::size_t>(v)];
  // A picture shows in its own colours; without one the panel keeps its tint.
  mapDisplay->color = engine::ui::SpriteSheet::Default().Find(mapDisplay->sprite) ? engine::ui::Color::White()
                                                                                  : mapDisplayTint_;
}

void MenuManager::OnLanguageChanged() {
  if (initializingDropdowns || !languageDropdown) return;
  // Stored before the refreshes that follow. Texts set from code are rebuilt by those calls,
  // ChangeMenuScene among them for the page title, while TranslatedWidgets updates the registered
  // labels and dropdowns.
  Prefs(world()).SetString("language",
                           std::string(MenuLanguages::GetLanguageFromDropdownValue(languageDropdown->value())));
  OnChangeClass();
  UpdateXP();
  engine::Log::NotAvailable(world(), "the server browser");
  ChangeMenuScene(static_cast<std::int32_t>(MenuScene::Settings));
  if (ShopManager* shop = ShopManager::instance(world())) shop->LoadShopItems();
  TranslatedWidgets::Of(world()).UpdateDropdowns();
  TranslatedWidgets::Of(world()).UpdateTexts();
}

void MenuManager::OnPlayMusicChanged() {
  // Changes the volume alone; the choice reaches the store when ChangeMenuScene next shows the
  // main menu.
  musicVolume = playMusicToggle && playMusicToggle->isOn() ? 0.7f : 0.0f;
}

void MenuManager::ResetMobileControls() { engine::Log::NotAvailable(world(), "touch controls"); }

std::int32_t MenuManager::XPToNextLevel() const {
  return Progression::XPToNextLevel(Prefs(world()).GetInt("level"));
}

// Gains one level per call and calls itself while the remaining xp still covers the next level, so
// a large gain is paid out level by level. Each step subtracts the old level's need, adds its
// reward and ends with SetXP.
void MenuManager::UpdateXP() {
  MyPlayerPrefs& prefs = Prefs(world());
  const std::int32_t level = prefs.GetInt("level");
  const std::int32_t needed = Progression::XPToNextLevel(level);
  if (prefs.GetInt("xp") >= needed) {
    const std::int32_t reward = Progression::LevelReward(level);
    prefs.SetInt("xp", prefs.GetInt("xp") - needed);
    prefs.SetInt("money", prefs.GetInt("money") + reward);
    prefs.SetInt("level", level + 1);
    // Runs before this level's popup is made, so when several levels are gained at once the popup
    // for the highest is created first and the one for the lowest last.
    UpdateXP();
    MenuPopups::ShowLevelUp(world(), contentDir, "+" + std::to_string(reward),
                            Tr("New level:") + " " + std::to_string(level + 2));
  }
  // Also reached when no level was gained, which makes UpdateXP the call to use after any change
  // to xp or level.
  SetXP();
}

void MenuManager::SetXP() {
  const MyPlayerPrefs& prefs = Prefs(world());
  const std::int32_t xp = prefs.GetInt("xp"), needed = XPToNextLevel();
  // Levels are stored from 0 and shown from 1, so a stored 4 reads as 5. The popup in UpdateXP
  // adds 2 to the old value for the same reason: going from stored 4 to 5 announces level 6.
  if (xpText)
    xpText->SetText(Tr("Lvl.") + " " + std::to_string(prefs.GetInt("level") + 1) + "  (" + std::to_string(xp) + "/" +
                    std::to_string(needed) + ")");
  if (xpBar) {
    // With 150 of 600 xp the share is 0.25, which sets both the bar's width and its fill. A need
    // of 0 gives an empty bar instead of a division by zero.
    const float share = needed > 0 ? static_cast<float>(xp) / static_cast<float>(needed) : 0.0f;
    engine::Transform& t = xpBar->gameObject().transform();
    t.SetLocalScale({share, 1.0f, t.localScale().z});
    xpBar->fillAmount = std::clamp(share, 0.0f, 1.0f);
  }
}

void MenuManager::AttemptLoadLegacyData() {
  LegacyMigration::AttemptLoadLegacyData(Prefs(world()), [this] {
    // The shop is looked up when the callback runs rather than captured, so a shop that has not
    // been made or is already gone is simply skipped.
    if (ShopManager* shop = ShopManager::instance(world())) shop->LoadShopItems();
  });
}

}  // namespace game
