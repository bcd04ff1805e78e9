/*
 * Connects a server catalog to the widgets of the join page. Attach gives the catalog callbacks
 * for translating, joining and making rows, and binds the page's buttons; OnStart then supplies
 * the lobby's address. When the catalog asks for a row, MakeRow builds it and remembers its text
 * widgets in rows_. Each late update copies the texts of the catalog's row items into those
 * widgets and sets the list's height and the status line.
 */
#include "game/frontend/ServerBrowser.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/frontend/MenuManager.h"
#include "game/frontend/MenuPopups.h"
#include "game/frontend/UiTextLabel.h"
#include "game/lobby/ServerCatalog.h"
#include "game/lobby/ServerCatalogItem.h"
#include "game/localisation/Translator.h"
#include "game/services/InterfaceClick.h"

namespace game {

namespace {

constexpr const char* kRowFile = "server-row";
// MakeRow reads these by index, from 0 for the server name to 4 for the ping, so their order must
// match the fields it fills.
const std::vector<std::string> kRowTexts = {"Server Name Text", "Map Name Text", "Game Mode Text", "Players Text",
                                            "Ping Text"};

engine::ui::Text* TextIn(engine::GameObject& root, const std::string& name) {
  engine::Transform* t = root.transform().Find(name);
  return t ? t->gameObject().GetComponent<engine::ui::Text>() : nullptr;
}

void PlayClick(engine::World& world) {
  if (InterfaceClick* click = world.Get<InterfaceClick>()) click->PlayClick();
}

}  // namespace

ServerBrowser* ServerBrowser::Attach(engine::GameObject& page, MenuManager& menu, const std::string& contentDir) {
  engine::World& world = page.world();
  ServerBrowser* browser = nullptr;
  {
    // The browser and its catalog are created and linked inside one scope, since OnStart gives up
    // when catalog is null and would leave the lobby address unset.
    engine::World::CreationScope scope(world);
    browser = &menu.gameObject().AddComponent<ServerBrowser>();
    browser->contentDir = contentDir;
    browser->catalog = &page.AddComponent<ServerCatalog>();
  }
  ServerCatalog& catalog = *browser->catalog;
  // Rows are placed in interface units, which the canvas scales itself.
  catalog.scaleFactor = 1;
  // The translator is looked up at each call, and without one the key itself is shown.
  catalog.translate = [&world](const std::string& key) {
    Translator* t = Translator::Get(world);
    return t ? t->Translate(key) : key;
  };
  engine::Handle<MenuManager> menuHandle(&menu);
  catalog.joinGame = [menuHandle](const std::string& address, std::int32_t port) {
    if (MenuManager* m = menuHandle.get()) m->JoinGame(address, port);
  };
  engine::Handle<ServerBrowser> self(browser);
  // Row making goes back through a handle, so a catalog that outlives the browser gets null
  // instead of calling a destroyed object.
  catalog.makeRow = [self](std::size_t index) -> engine::GameObject* {
    ServerBrowser* b = self.get();
    return b ? b->MakeRow(index) : nullptr;
  };

  if (engine::Transform* t = page.transform().Find("Server Scroll"))
    if (auto* scroll = t->gameObject().GetComponent<engine::ui::ScrollRect>()) browser->content = scroll->content;
  if (!browser->content) engine::Log::Warning("menu: the join page has no 'Server Scroll' view");
  browser->statusText = TextIn(page, "Server List Text");
  // Binds a named page button to a catalog method. The listener keeps its own handle and member
  // pointer, because it runs after this lambda's references are gone; a missing button costs only
  // a warning.
  auto bind = [&](const char* name, void (ServerCatalog::*fn)()) {
    engine::Transform* t = page.transform().Find(name);
    auto* button = t ? t->gameObject().GetComponent<engine::ui::Button>() : nullptr;
    if (!button) {
      engine::Log::Warning(std::string("menu: the join page has no '") + name + "'");
      return;
    }
    engine::Handle<ServerCatalog> c(&catalog);
    button->onClick.AddListener([c, fn] {
      if (ServerCatalog* p = c.get()) (p->*fn)();
    });
  };
  bind("Refresh Button", &ServerCatalog::RefreshServers);
  bind("Quick Join Button", &ServerCatalog::JoinRandomServer);
  return browser;
}

void ServerBrowser::OnStart() {
  if (!catalog) return;
  // Without settings the catalog keeps the host and port it already has.
  if (const engine::Settings* settings = world().Get<engine::Settings>()) {
    catalog->lobbyHost = settings->GetString("lobby.host");
    catalog->lobbyPort = settings->GetInt("lobby.port");
  }
}

engine::GameObject* ServerBrowser::MakeRow(std::size_t index) {
  if (!content) return nullptr;
  const nlohmann::json* doc = MenuPopups::Document(contentDir, kRowFile);
  engine::GameObject* row = doc ? MenuPopups::Make(world(), *doc, &content->gameObject()) : nullptr;
  if (!row) return nullptr;
  TranslateScreen(*row, kRowTexts, {});
  // Each row is moved down from the template's own position, so index 2 lies two row heights below
  // index 0.
  if (auto* rt = row->GetComponent<engine::ui::RectTransform>())
    rt->anchoredPosition.y -= ServerCatalog::kRowHeight * static_cast<float>(index);
  if (engine::Transform* t = row->transform().Find("Join Row Button"))
    if (auto* button = t->gameObject().GetComponent<engine::ui::Button>()) {
      engine::Handle<engine::GameObject> rowObject(row);
      button->onClick.AddListener([rowObject] {
        engine::GameObject* o = rowObject.get();
        if (!o) return;
        PlayClick(o->world());
        if (auto* item = o->GetComponent<ServerCatalogItem>()) item->JoinGame();
      });
    }
  RowWidgets widgets;
  widgets.row = row;
  widgets.name = TextIn(*row, kRowTexts[0]);
  widgets.map = TextIn(*row, kRowTexts[1]);
  widgets.mode = TextIn(*row, kRowTexts[2]);
  widgets.players = TextIn(*row, kRowTexts[3]);
  widgets.ping = TextIn(*row, kRowTexts[4]);
  rows_.push_back(widgets);  // the catalog adds the row's item to this object
  return row;
}

void ServerBrowser::OnLateUpdate() {
  if (!catalog) return;
  // Rows of an earlier list are gone.
  std::erase_if(rows_, [](const RowWidgets& w) { return !w.row; });
  // Removed rows must be dropped before this loop, because it dereferences the row handle and the
  // text pointers belong to that row's widgets.
  for (auto& w : rows_) {
    auto* item = w.row->GetComponent<ServerCatalogItem>();
    if (!item) continue;

    auto set = [](engine::ui::Text* t, const std::string& s) {
      if (t && t->text() != s) t->SetText(s);
    };
    set(w.name, item->serverNameText);
    set(w.map, item->mapNameText);
    set(w.mode, item->gameModeText);
    set(w.players, item->totalPlayersText);
    set(w.ping, item->pingText);
  }
  if (content) content->sizeDelta.y = catalog->contentHeight;
  if (statusText) {
    Translator* t = Translator::Get(world());
    auto tr = [&](const char* key) { return t ? t->Translate(key) : std::string(key); };
    // Rows win over a running request: with rows listed the line is blank even during a refresh,
    // and with none it tells a pending request from an empty result.
    const std::string status = !rows_.empty()                   ? ""
                               : catalog->currentServerRequest ? tr("Searching...")
                                                               : tr("No servers found");
    if (statusText->text() != status) statusText->SetText(status);
  }
}

}  // namespace game
