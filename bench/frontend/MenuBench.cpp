#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/support/BenchMain.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/SpriteSheet.h"
#include "game/frontend/MenuManager.h"
#include "game/frontend/MenuWorld.h"
#include "game/frontend/ShopManager.h"
#include "game/persistence/MyPlayerPrefs.h"

namespace {

// One menu frame on the shop page at 1080p with every tile of all four tabs
// shown (a player of a high level: every gun available, so every skin and
// attachment has a tile): the menu's own update, the layout and the draw
// list, without GL drawing.
void ShopFrame(benchmark::State& state) {
  namespace fs = std::filesystem;
  const std::string content = std::string(TARNOVA_SOURCE_DIR) + "/content";
  const fs::path data = fs::temp_directory_path() / "tarnova-bench-menu";
  fs::remove_all(data);
  fs::create_directories(data);
  engine::ui::SpriteSheet::SetContentDir(content);
  game::MenuWorldOptions options;
  options.contentDir = content;
  options.dataDir = data.string();
  std::string error;
  game::MenuWorld menu = game::MenuWorld::Make(options, &error);
  if (!menu) {
    state.SkipWithError(error.c_str());
    return;
  }
  menu.prefs->SetInt("welcomeMoney", 1);
  menu.prefs->SetInt("loadedLegacyData", 1);
  menu.prefs->SetInt("level", 30);
  menu.prefs->SetInt("money", 100000);
  menu.world->Step(1.0f / 30);
  menu.menu->ChangeMenuScene(static_cast<std::int32_t>(game::MenuScene::Shop));
  menu.shop->LoadShopItems();
  for (engine::GameObject* tab : menu.shop->tabPanels)
    if (tab) tab->SetActive(true);
  menu.world->Step(1.0f / 30);
  engine::ui::Canvas& canvas = *engine::ui::Canvas::Find(*menu.world);
  engine::ui::DrawList list;
  for (auto _ : state) {
    menu.world->Step(1.0f / 30);
    list.Clear();
    canvas.Layout();
    canvas.BuildDrawList(list);
    benchmark::DoNotOptimize(list.quadCount());
  }
  state.counters["tiles"] = static_cast<double>(menu.shop->Tiles().size());
  menu = game::MenuWorld{};
  fs::remove_all(data);
}
BENCHMARK(ShopFrame)->Name("menu.shop_frame_us")->Unit(benchmark::kMicrosecond);

}  // namespace

TARNOVA_BENCH_MAIN()
