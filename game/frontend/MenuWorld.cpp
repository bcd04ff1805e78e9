/*
 * Assembles the menu world step by step, in an order where later parts use earlier ones. The
 * preferences store comes first because the translator reads its language from it; then come the
 * scene catalogue, canvas, screen and controllers. The gun lists are loaded before the menu is
 * bound, and the shop tiles are built last. A failure in a required step destroys the world, so
 * callers test the result before touching its other pointers, which are not cleared.
 */
#include "game/frontend/MenuWorld.h"

#include "engine/content/ContentFiles.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/UiFactory.h"
#include "game/frontend/MatchStarter.h"
#include "game/frontend/MenuManager.h"
#include "game/frontend/ServerBrowser.h"
#include "game/frontend/ShopManager.h"
#include "game/frontend/UiTextLabel.h"
#include "game/localisation/Translator.h"
#include "game/persistence/MyPlayerPrefs.h"
#include "game/weapons/WeaponStats.h"
#include "game/world/GameController.h"
#include "game/world/SceneCatalog.h"

namespace game {

namespace {

// The class gun lists: content/ui/menu/loadout.json.
bool ReadLoadoutLists(const std::string& contentDir, MenuManager& menu, std::string* error) {
  // Appends to the menu's lists as it reads, so a failure part-way leaves the earlier ones filled.
  // Make deals with this by discarding the whole world.
  const std::string path = contentDir + "/ui/menu/loadout.json";
  std::string text;
  engine::content::ContentError e;
  if (!engine::content::ContentFiles::ReadText(path, &text, &e)) {
    if (error) *error = e.ToString();
    return false;
  }
  // Malformed JSON does not throw here. It yields a value that is not an object, so it is reported
  // through the first list name, "arNames".
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  // Paired by index with `names` below; a new gun class needs an entry in both arrays and a higher
  // loop limit.
  std::vector<std::string>* lists[] = {&menu.arNames, &menu.smgNames, &menu.sniperNames, &menu.shotgunNames,
                                       &menu.secondaryWeaponNames};
  const char* names[] = {"arNames", "smgNames", "sniperNames", "shotgunNames", "secondaryWeaponNames"};
  for (int i = 0; i < 5; ++i) {
    auto it = doc.is_object() ? doc.find(names[i]) : doc.end();
    // Every list is required and must hold at least one id. The object test comes first so that
    // `it` is only examined when it came from a real lookup.
    if (!doc.is_object() || it == doc.end() || !it->is_array() || it->empty()) {
      if (error) *error = path + ": '" + names[i] + "' must be a list of gun ids";
      return false;
    }
    for (const auto& id : *it) {
      if (!id.is_string()) {
        if (error) *error = path + ": '" + names[i] + "' holds something that is not a gun id";
        return false;
      }
      lists[i]->push_back(id.get<std::string>());
    }
  }
  return true;
}

}  // namespace

MenuWorld MenuWorld::Make(const MenuWorldOptions& options, std::string* error) {
  MenuWorld m;
  engine::WorldConfig config;
  config.name = "menu";
  m.world = std::make_unique<engine::World>(config);
  engine::World& w = *m.world;
  {
    engine::World::CreationScope scope(w);
    m.prefs = &w.CreateObject("MyPlayerPrefs").AddComponent<MyPlayerPrefs>();
    m.prefs->dataFolder = options.dataDir;
  }
  MyPlayerPrefs* prefs = m.prefs;
  // Captures the component pointer, not `m`, since `m` is a local that may be moved on return
  // while the component stays in the world. The language is read whenever the translator asks, not
  // fixed here.
  m.translator = &Translator::Install(w, options.contentDir, [prefs] { return prefs->GetString("language"); });

  SceneCatalogOptions catalog;
  catalog.contentDir = options.contentDir;
  catalog.isMenu = true;
  catalog.onlyMaps = options.onlyMaps;
  m.registry = SceneCatalog::Build(w, catalog, error);
  if (!m.registry) {
    m.world.reset();
    return m;
  }
  // Registered before the menu and shop components exist, so they can find it from the start. The
  // world gets a plain pointer that stays the caller's to manage.
  if (options.starter) w.Set<MatchStarter>(options.starter);

  engine::ui::Canvas& canvas = engine::ui::UiFactory::CreateCanvas(w, options.screenWidth, options.screenHeight);
  const std::string screenFile = options.contentDir + "/ui/screens/menu.json";
  m.screen = engine::ui::ScreenLoader::LoadFile(screenFile, w, canvas);
  if (!m.screen) {
    if (error) *error = "cannot load " + screenFile;
    m.world.reset();
    return m;
  }

  {
    engine::World::CreationScope scope(w);
    engine::GameObject& controller = w.CreateObject("MenuManager");
    // Both controllers sit on one object and each gets its own copy of the content path.
    m.menu = &controller.AddComponent<MenuManager>();
    m.shop = &controller.AddComponent<ShopManager>();
    m.menu->contentDir = options.contentDir;
    m.shop->contentDir = options.contentDir;
  }
  if (!ReadLoadoutLists(options.contentDir, *m.menu, error)) {
    m.world.reset();
    return m;
  }
  m.menu->Bind(*m.screen);
  // The browse page, shop page and statistics widget are optional: a screen without one skips its
  // setup and Make still succeeds.
  if (engine::Transform* browsePage = m.screen->transform().Find("Browse UI"))
    ServerBrowser::Attach(browsePage->gameObject(), *m.menu, options.contentDir);
  if (engine::Transform* shopPage = m.screen->transform().Find("Shop UI")) m.shop->Bind(shopPage->gameObject());
  if (engine::Transform* statsObject = m.screen->transform().Find("Weapon Stats")) {
    engine::World::CreationScope scope(w);
    auto& stats = statsObject->gameObject().AddComponent<WeaponStats>();
    const char* bars[] = {"Damage Bar", "Rate Bar", "Magazine Bar", "Stability Bar", "Range Bar"};
    // Same order as `bars`; a bar missing from the screen leaves its handle empty.
    engine::Handle<engine::GameObject>* handles[] = {&stats.damageBar, &stats.rateBar, &stats.magazineBar,
                                                     &stats.stabilityBar, &stats.rangeBar};
    for (int i = 0; i < 5; ++i)
      if (engine::Transform* t = statsObject->Find(bars[i])) *handles[i] = &t->gameObject();
  }
  // Texts the code writes are not translated from their scene text.
  TranslateScreen(*m.screen,
                  {"Title", "Title Shadow", "Category Title", "XP Text", "Perk Description", "Shop Money Text"},
                  {"Map Dropdown", "Game Mode Dropdown", "Difficulty Dropdown", "Timer Dropdown", "Class Dropdown",
                   "Language Dropdown"});
  // Everything but the shop tiles is in place by now. The callback should use its reference only
  // during the call, because `m` is then returned by value.
  if (options.beforeShop) options.beforeShop(m);
  // The shop is built with the menu.
  m.shop->LoadShopItems();
  // The raw pointers in `m` survive the return because they point to objects of the world, which
  // the unique_ptr keeps at one address.
  return m;
}

}  // namespace game
