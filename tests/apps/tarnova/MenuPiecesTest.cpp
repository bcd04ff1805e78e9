// The menu window's parts on a hidden GL context: the item and map pictures
// with their cache, the menu soldier, the music and the gun looks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "apps/tarnova/GunLooks.h"
#include "apps/tarnova/MatchFromMenu.h"
#include "engine/core/Settings.h"
#include "apps/tarnova/MenuMusic.h"
#include "apps/tarnova/MenuPictures.h"
#include "apps/tarnova/MenuSoldierView.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/tools/PictureCache.h"
#include "engine/ui/SpriteSheet.h"
#include "game/frontend/MenuManager.h"
#include "game/frontend/MenuWorld.h"
#include "game/weapons/GunCatalog.h"
#include "tests/engine/render/GlTestFixture.h"
#include "tests/support/TestPaths.h"

using namespace tarnova;

namespace {

// A helper that returns a value cannot use ASSERT, so a failed load is recorded as a test failure
// and the caller still gets the looks object and runs on.
GunLooks ContentLooks() {
  GunLooks looks;
  EXPECT_TRUE(looks.LoadFile(testsupport::ContentDir() + "/ui/menu/gun-looks.json"));
  return looks;
}

// Matches any part of a captured line's text, so tests need not repeat the full wording of a
// message.
bool LogHas(const engine::LogCapture& log, std::string_view part) {
  for (const engine::LogLine& l : log.lines())
    if (l.text.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST(GunLooksTest, ShapesBySetAndSkinColoursWithFaultyEntriesSkipped) {
  const std::string dir = testsupport::MakeTempDir("looks");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before LoadFile reads it below.
  std::ofstream(dir + "/looks.json") << R"({"shapes": {"hmg": "machinegun"}, "skins": {
      "0": {"metal": "#000000", "furniture": "#FFFFFF"}, "4": {"metal": "#FF0000", "furniture": "#00FF00"},
      "5": {"metal": "red"}, "x": {"metal": "#000000", "furniture": "#000000"}}})";
  engine::LogCapture log;
  log.Silence();
  GunLooks looks;
  ASSERT_TRUE(looks.LoadFile(dir + "/looks.json"));
  // The two faulty entries are skin "5", whose metal is not a hex colour, and skin "x", whose key
  // is not a number. Neither makes the load as a whole fail.
  EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Warning), 2);
  EXPECT_EQ(looks.Shape("hmg"), engine::render::GunShape::MachineGun);
  // The file's shapes name only "hmg", so "sniper" must get its shape without an entry there.
  EXPECT_EQ(looks.Shape("sniper"), engine::render::GunShape::Sniper);
  EXPECT_EQ(looks.Look("rifle", 4).metal, engine::Vec3(1, 0, 0));
  // A skin without colours of its own looks like skin 0.
  EXPECT_EQ(looks.Look("rifle", 5).furniture, engine::Vec3(1, 1, 1));
  // Skin 99 has no entry at all, unlike the faulty skin 5, yet ends at the same white furniture of
  // skin 0.
  EXPECT_EQ(looks.Look("rifle", 99).furniture, engine::Vec3(1, 1, 1));

  // A failed load must leave an object that still answers: the shape comes from the set name
  // without any file.
  GunLooks missing;
  EXPECT_FALSE(missing.LoadFile(dir + "/none.json"));
  EXPECT_EQ(missing.Look("pistol", 3).shape, engine::render::GunShape::Pistol);
}

class MenuPiecesTest : public GlTest {
 protected:
  void SetUp() override {
    // The base class goes first because the renderer needs the GL context it prepares. A fatal
    // failure in SetUp keeps the test body from running, so tests may use the renderer unchecked.
    GlTest::SetUp();
    std::string error;
    renderer = engine::render::Renderer::Create(&error);
    ASSERT_TRUE(renderer) << error;
  }
  std::unique_ptr<engine::render::Renderer> renderer;
};

TEST_F(MenuPiecesTest, PicturesAreRenderedOnceThenComeFromTheCache) {
  const GunLooks looks = ContentLooks();
  // A fresh folder makes the first call find nothing stored. Both calls below share this cache.
  const engine::render::PictureCache cache(testsupport::MakeTempDir("picture-cache"));
  // Two rifles of one look share a picture; keys without a gun are reported.
  const std::vector<std::string> keys = {"ak47_0", "m16a4_0", "ak47_7", "svd_0", "nosuchgun_0", "ak47_x"};
  engine::LogCapture log;
  log.Silence();
  engine::ui::SpriteSheet first(2048);
  const MenuPicturesReport made =
      MenuPictures::Add(testsupport::ContentDir(), keys, {"warehouse"}, looks, *renderer, cache, first);
  // ak47_0 and m16a4_0 count once, ak47_7 and svd_0 once each, which gives the three gun looks.
  // The other two keys, nosuchgun_0 and ak47_x, are the failures expected below.
  EXPECT_EQ(made.rendered, 3 + 3 + 1);  // three gun looks, three attachments, one map
  EXPECT_EQ(made.cached, 0);
  EXPECT_EQ(made.failed, 2);
  EXPECT_TRUE(LogHas(log, "no gun for the picture key 'nosuchgun_0'"));
  for (const char* name : {"gun_ak47_0", "gun_m16a4_0", "gun_ak47_7", "gun_svd_0", "attachment_3"})
    EXPECT_NE(first.Find(name), nullptr) << name;
  const engine::ui::Sprite* map = first.Find("map_warehouse");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->width, MenuPictures::kMapWidth);
  EXPECT_EQ(first.Find("gun_ak47_0")->width, MenuPictures::kGunWidth);

  // An empty second sheet shows that its sprites come from the cache and not from the first sheet.
  // The 7 cached pictures are the 3 + 3 + 1 rendered before.
  engine::ui::SpriteSheet second(2048);
  const MenuPicturesReport again =
      MenuPictures::Add(testsupport::ContentDir(), keys, {"warehouse"}, looks, *renderer, cache, second);
  EXPECT_EQ(again.rendered, 0);
  EXPECT_EQ(again.cached, 7);
  EXPECT_NE(second.Find("map_warehouse"), nullptr);
}

TEST_F(MenuPiecesTest, SoldierFollowsTheMenuDataAndShowsOnItsPagesOnly) {
  const GunLooks looks = ContentLooks();
  game::GunCatalog guns;
  engine::content::ContentError ce;
  ASSERT_TRUE(guns.LoadFolder(testsupport::ContentDir() + "/guns", &ce)) << ce.ToString();
  game::MenuWorldOptions o;
  o.contentDir = testsupport::ContentDir();
  o.dataDir = testsupport::MakeTempDir("menu-soldier-data");
  o.onlyMaps = {"warehouse"};
  std::string error;
  game::MenuWorld menu = game::MenuWorld::Make(o, &error);
  ASSERT_TRUE(menu) << error;
  menu.world->Step(0);  // the opening sequence fills the soldier's data
  MenuSoldierView view(*menu.world, looks, guns);
  const auto menuPage = static_cast<int>(game::MenuScene::Menu);

  view.Update(menu.menu->animationSoldier, menuPage, 0.1f);
  EXPECT_TRUE(view.visible());
  EXPECT_EQ(view.shown().gunId, menu.menu->animationSoldier.gunId);

  // A copy, so the changes below reach the view only through Update and leave the menu's own
  // soldier alone.
  game::MenuSoldier s = menu.menu->animationSoldier;
  s.team = 1;
  s.MenuChangeWeapon("svd");
  s.skin = 7;
  s.attachment = 2;
  view.Update(s, static_cast<int>(game::MenuScene::Weapons), 0.1f);
  EXPECT_EQ(view.gunShape(), engine::render::GunShape::Sniper);
  const engine::Transform* hold = view.parts().gunHold;
  // The gun is taken to be the last child of the hold. Anything attached there after it would
  // break this lookup.
  const engine::Transform* gun = hold->GetChild(hold->childCount() - 1);
  const auto* gunRenderer = gun->gameObject().GetComponent<engine::render::MeshRenderer>();
  // Looks are keyed by weapon set, here "sniper", and not by the gun id "svd". Material 0 carries
  // the metal colour with full alpha.
  EXPECT_EQ(gunRenderer->MaterialAt(0)->colour, engine::Vec4(looks.Look("sniper", 7).metal, 1));  // gold
  EXPECT_EQ(gun->childCount(), 1);  // the scope
  EXPECT_GT(view.parts().bodyRenderer->MaterialAt(1)->colour.x, 0.8f);  // red team

  view.Render(*renderer);
  const engine::render::Image img = view.target().Read();
  EXPECT_EQ(img.At(2, 2).a, 0);  // around the soldier the page shows through
  int body = 0;
  // Each nearly opaque pixel in the middle column adds one. In a picture 300 rows high, more than
  // 100 of them would have to be covered.
  for (int y = 0; y < img.height(); ++y) body += img.At(img.width() / 2, y).a > 200;
  EXPECT_GT(body, img.height() / 3);

  // Changing only the attachment keeps the gun and swaps its part.
  s.attachment = 3;
  view.Update(s, static_cast<int>(game::MenuScene::Weapons), 0.1f);
  int shownParts = 0;
  // This reuses the gun pointer taken before the update, so it relies on the gun object being
  // kept. Counting active children rather than all of them allows a replaced part to remain
  // switched off.
  for (engine::Transform* c : gun->children()) shownParts += c->gameObject().activeSelf();
  EXPECT_EQ(shownParts, 1);

  view.Update(s, static_cast<int>(game::MenuScene::Shop), 0.1f);
  EXPECT_FALSE(view.visible());
}

TEST(MenuMusicTest, StartsWhenTheMenuSaysAndFollowsItsVolume) {
  engine::World world;
  MenuMusic music(world, testsupport::ContentDir(), nullptr);
  music.Update(false, 0.7f);
  world.Step(0.1f);
  EXPECT_FALSE(music.playing());
  music.Update(true, 0.7f);
  world.Step(0.1f);
  EXPECT_TRUE(music.playing());
  // No world step follows, so Update itself has to apply the new volume.
  music.Update(true, 0.0f);  // the player turned it off
  EXPECT_EQ(music.volume(), 0.0f);

  engine::LogCapture log;
  log.Silence();
  engine::World other;
  // The folder holds no sounds, so a request to start must end in a log message and no playback.
  MenuMusic silent(other, testsupport::MakeTempDir("no-sounds"), nullptr);
  silent.Update(true, 0.7f);
  other.Step(0.1f);
  EXPECT_FALSE(silent.playing());
  EXPECT_TRUE(LogHas(log, "the menu stays silent"));
}

// The menu's mode index and match fields become match options the hosting
// check accepts, for every mode and game length the host page offers.
TEST(MatchFromMenuTest, TheMenusRequestBecomesMatchOptionsTheHostAccepts) {
  // The order matters: the position in this array is the menu's mode index, so 0 must become
  // "TDM".
  const char* modes[] = {"TDM", "FFA", "Survival"};
  const engine::Settings settings;
  for (int mode = 0; mode < 3; ++mode)
    for (const std::int32_t length : game::MenuManager::kMatchLengths) {
      game::MatchRequest r;
      r.mapId = "island";
      r.gameMode = mode;
      r.gameTimer = length;
      // The two teams get different counts so that swapping them in the conversion would show.
      r.blueBotCount = 50;
      r.redBotCount = 2;
      r.botDifficulty = 3;
      r.port = 0;
      const server::DedicatedServerOptions o = MatchOptionsOf(r);
      EXPECT_EQ(o.mode, modes[mode]);
      EXPECT_EQ(o.map, "island");
      EXPECT_EQ(o.time, length);
      EXPECT_EQ(o.blueBots, 50);
      EXPECT_EQ(o.redBots, 2);
      EXPECT_EQ(o.difficulty, 3);
      // Both start at -1 because 0 is a valid result for each. Mode 0 and port 0 then prove that
      // the check wrote them.
      int checkedMode = -1, port = -1;
      std::string error;
      EXPECT_TRUE(server::CheckMatchOptions(o, settings, &checkedMode, &port, &error)) << error;
      EXPECT_EQ(checkedMode, mode);
      EXPECT_EQ(port, 0);
    }
}
