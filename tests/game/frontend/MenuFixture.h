#pragma once
// A menu world over a fresh data folder (two maps, for speed), stepped with
// a fixed frame time; Reopen makes a new menu over the same folder, as the
// next start of the program does.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/frontend/MenuManager.h"
#include "game/frontend/MenuWorld.h"
#include "game/persistence/MyPlayerPrefs.h"
#include "tests/support/TestPaths.h"

namespace game::testing {

struct MenuFixture {
  engine::LogCapture log;
  std::string dataDir = testsupport::MakeTempDir("menu");
  MenuWorld menu;

  MatchStarter* starter = nullptr;
  // Runs on each new menu before its first frame (the program's registrations).
  std::function<void(MenuWorld&)> onOpen;

  explicit MenuFixture(MatchStarter* matchStarter = nullptr) : starter(matchStarter) {
    log.Silence();
    Open();
  }
  void Open() {
    MenuWorldOptions options;
    options.dataDir = dataDir;
    options.onlyMaps = {"village", "island"};
    options.starter = starter;
    std::string error;
    menu = MenuWorld::Make(options, &error);
    ASSERT_TRUE(menu) << error;
    if (onOpen) onOpen(menu);
    Step();  // the opening sequence
  }
  void Reopen() {
    menu = MenuWorld{};
    Open();
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) menu.world->Step(1.0f / 30);
  }
  MenuManager& manager() { return *menu.menu; }
  MyPlayerPrefs& prefs() { return *menu.prefs; }
  engine::GameObject* Find(const std::string& name) {
    engine::Transform* t = menu.world->Find("Canvas")->transform().Find(name);
    return t ? &t->gameObject() : nullptr;
  }
};

}  // namespace game::testing
