#pragma once
// The join page's server browser: puts the lobby's list (ServerCatalog) on
// the "Browse UI" page, makes each row's widgets from
// content/ui/menu/server-row.json inside the page's scroll view, keeps the
// row texts, the list's height and the status line up to date, and binds the
// refresh, quick-join and row join buttons. Joining goes through the menu's
// JoinGame(address, port). The lobby's address is the "lobby.host" and
// "lobby.port" settings of the world, read when the menu starts.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine::ui {
class RectTransform;
class Text;
}  // namespace engine::ui

namespace game {

class MenuManager;
class ServerCatalog;

class ServerBrowser final : public engine::Component {
 public:
  std::string contentDir = "content";
  ServerCatalog* catalog = nullptr;                // on the join page
  engine::ui::RectTransform* content = nullptr;   // the scroll view's content
  engine::ui::Text* statusText = nullptr;          // searching / no servers

  // Adds the catalog to `page` and the browser to the menu's object, and
  // binds the page's widgets by name.
  static ServerBrowser* Attach(engine::GameObject& page, MenuManager& menu, const std::string& contentDir);

  void OnStart() override;
  void OnLateUpdate() override;

 private:
  struct RowWidgets {
    engine::Handle<engine::GameObject> row;
    engine::ui::Text *name = nullptr, *map = nullptr, *mode = nullptr, *players = nullptr, *ping = nullptr;
  };
  engine::GameObject* MakeRow(std::size_t index);
  std::vector<RowWidgets> rows_;
};

}  // namespace game
