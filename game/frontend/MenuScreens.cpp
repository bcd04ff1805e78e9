/*
 * Registers named screens whose callbacks build a complete menu, put it in a chosen state and
 * paint it. Register copies each screen's page, language and popup into its callback; Draw does
 * the work when that callback runs. Each Draw makes its own temporary data folder and world, seeds
 * the preferences, steps the world, opens the page and popup, then lays out and renders the
 * canvas. The folder is removed at the end whether or not drawing succeeded.
 */
#include "game/frontend/MenuScreens.h"

#include <cctype>
#include <chrono>
#include <filesystem>

#include "engine/core/World.h"
#include "engine/render/tools/ScreenRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/SpriteSheet.h"
#include "engine/ui/gl/UiRenderer.h"
#include "game/frontend/MenuManager.h"
#include "game/frontend/MenuWorld.h"
#include "game/localisation/Language.h"
#include "game/persistence/MyPlayerPrefs.h"
#include "game/services/LobbyMessages.h"

namespace game {

namespace {

// The position is the page number given to ChangeMenuScene, so the order must follow the menu's
// pages. If kPageCount grows without a name here, the last entries are null and Register would
// build a string from a null pointer.
constexpr const char* kPages[MenuManager::kPageCount] = {"main", "weapons", "host", "join",
                                                         "direct", "settings", "shop", "controls"};

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char is required: std::tolower is undefined for negative values, which
  // bytes of non-ASCII names can be where char is signed.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A lobby that has an announcement with a link, for the announcement popup.
struct SampleLobby : LobbyMessages {
  std::string RecentMessage() const override {
    return "Two new maps this week! Read the notes ~https://tarnova.example/news~";
  }
  std::string CommunityLink() const override { return ""; }
  // Reports failure at once from inside the call and sends nothing; `done` must hold a function.
  void SendFeedback(const std::string&, std::function<void(bool, const std::string&)> done) override {
    done(false, "");
  }
};

}  // namespace

bool MenuScreens::Draw(const std::string& contentDir, int page, const std::string& language, int width, int height,
                       std::string* error, const std::string& popup) {
  namespace fs = std::filesystem;
  // All the folder calls take this error code, so a file system failure does not throw out of
  // Draw.
  std::error_code ec;
  const fs::path data = fs::temp_directory_path(ec) /
                        ("tarnova-menu-shot-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  fs::create_directories(data, ec);
  bool ok = false;
  {
    // The inner block destroys the menu world, and the store in it, before the folder beneath it
    // is deleted.
    MenuWorldOptions options;
    options.contentDir = contentDir;
    options.dataDir = data.string();
    options.screenWidth = width;
    options.screenHeight = height;
    MenuWorld menu = MenuWorld::Make(options, error);
    if (menu) {
      // A player some way in: the level display and the shop show a mix.
      menu.prefs->SetInt("welcomeMoney", 1);
      menu.prefs->SetInt("loadedLegacyData", 1);
      menu.prefs->SetInt("money", 2400);
      // Progression accepts a stored level one below the unlock level, so level 4 opens perks
      // listed at 0, 2 and 4 while those from 7 up stay locked.
      menu.prefs->SetInt("level", 4);
      menu.prefs->SetInt("xp", 62);
      if (!language.empty()) menu.prefs->SetString("language", language);
      // The preferences above have to be written before this first step, because it runs the
      // menu's opening sequence.
      menu.world->Step(0);
      menu.menu->ChangeMenuScene(page);
      SampleLobby lobby;
      // Must be registered before the popup opens, since ShowRecentMessage looks it up in the
      // world and otherwise only logs.
      menu.world->Set<LobbyMessages>(&lobby);
      // Any other popup name, including the empty one, leaves the plain page.
      if (popup == "community") menu.menu->ShowSocialMedia();
      else if (popup == "feedback") menu.menu->SpawnFeedbackButton();
      else if (popup == "announcement") menu.menu->ShowRecentMessage();
      menu.world->Step(0);
      engine::ui::Canvas* canvas = engine::ui::Canvas::Find(*menu.world);
      canvas->Layout();
      engine::ui::DrawList list;
      canvas->BuildDrawList(list);
      engine::ui::UiRenderer renderer(error);
      if (renderer.ok()) {
        renderer.Draw(list, width, height);
        ok = true;
      }
      // Unregistered here because `lobby` is declared after `menu` and is destroyed first, which
      // would leave the world holding a dangling pointer.
      menu.world->Set<LobbyMessages>(nullptr);
    }
  }
  fs::remove_all(data, ec);
  return ok;
}

void MenuScreens::Register(const std::string& contentDir) {
  engine::ui::SpriteSheet::SetContentDir(contentDir);
  // The inner callback captures by value because it runs after Register has returned and its
  // arguments are gone.
  auto add = [&](std::string name, int page, std::string language, std::string popup = "") {
    engine::render::ScreenRegistry::Register(
        std::move(name), [contentDir, page, language, popup](engine::render::ScreenContext& ctx, std::string* error) {
          return Draw(contentDir, page, language, ctx.width, ctx.height, error, popup);
        });
  };
  for (int p = 0; p < MenuManager::kPageCount; ++p) add(std::string("menu-") + kPages[p], p, "English");
  add("menu", 0, "English");
  for (const char* popup : {"community", "feedback", "announcement"})
    add(std::string("menu-popup-") + popup, 0, "English", popup);
  // The lower-case form is used only in the screen's name; the preference gets the name as listed.
  // "Chinese" registers "menu-main-chinese" but stores "Chinese".
  for (const LanguageInfo& l : Languages()) add("menu-main-" + Lower(l.name), 0, std::string(l.name));
}

}  // namespace game
