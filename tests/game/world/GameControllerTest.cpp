#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/weapons/Gun.h"
#include "game/world/GameController.h"
#include "game/world/MatchMapId.h"

using namespace game;

namespace {

struct MatchStub : MatchMapId {
  std::string mapId;
  const std::string& GetMatchMapId() const override { return mapId; }
  void SetMatchMapId(const std::string& id) override { mapId = id; }
};

// Maps A and B small, C big; the match server's map id is "a".
struct Catalog : ::testing::Test {
  engine::World world;
  MatchStub match;
  engine::GameObject *a, *b, *c;

  // Hands the map object back through the reference, so that tests can look at its active state
  // directly. The spawn parent is made a child of the map object.
  MapInfo Map(const char* id, bool big, engine::GameObject*& object) {
    object = &world.CreateObject(std::string("Map_") + id);
    MapInfo m;
    m.mapId = id;
    m.isBigMap = big;
    m.mapObject = object;
    m.spawnpointParent = &world.CreateObject(std::string("Spawns_") + id, object);
    return m;
  }

  GameController& Create(bool isMenu, std::vector<Gun*> guns = {}) {
    // The match must be in the world before the controller is created, because creation reads its
    // map id.
    world.Set<MatchMapId>(&match);
    // The maps and guns are assigned after AddComponent, yet callers see them applied as soon as
    // this method returns, so the scope has to enclose the assignments.
    engine::World::CreationScope scope(world);
    auto& gc = world.CreateObject("GameController").AddComponent<GameController>();
    gc.isMenu = isMenu;
    gc.maps = {Map("a", false, a), Map("b", false, b), Map("c", true, c)};
    gc.gunTemplates = std::move(guns);
    return gc;
  }

  Gun* MakeGun(const std::string& id) {
    // The object name is built from the id, so two guns with one id also share a name. That is why
    // the duplicate message names tmpl_ak47 twice.
    Gun& g = world.CreateObject("tmpl_" + id).AddComponent<Gun>();
    g.gunId = id;
    return &g;
  }
};

}  // namespace

TEST_F(Catalog, CreationAppliesTheMatchMapAndRegistersTheInstance) {
  match.mapId = "b";
  GameController* gc = nullptr;
  {
    gc = &Create(false);
  }
  EXPECT_EQ(GameController::instance(world), gc);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_TRUE(b->activeSelf());
  EXPECT_FALSE(c->activeSelf());
  EXPECT_EQ(gc->map.mapId, "b");
  EXPECT_EQ(gc->spawnpointParent.get(), gc->maps[1].spawnpointParent.get());

  gc->ChangeMap("b");  // the current map again: still exactly that one on
  EXPECT_TRUE(b->activeSelf());
  EXPECT_FALSE(a->activeSelf());

  gc->ChangeMap("nowhere");  // every map off, record kept
  EXPECT_FALSE(b->activeSelf());
  EXPECT_EQ(gc->map.mapId, "b");
  EXPECT_EQ(match.mapId, "nowhere");  // the match server's id follows every call
}

// The match names map a, but a menu controller ignores it: b and c stay active, as they were
// created.
TEST_F(Catalog, MenuSwitchesNoMap) {
  match.mapId = "a";
  Create(true);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_TRUE(b->activeSelf());
  EXPECT_TRUE(c->activeSelf());
}

TEST_F(Catalog, RotationStaysInTheSizeClassAndNeverRepeats) {
  match.mapId = "a";
  GameController& gc = Create(false);
  // The current map a is excluded and c is in the other size class, which leaves b. Repeating the
  // call gives a random choice many chances to show a wrong answer.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(gc.FindNewMap(), "b");
  gc.ChangeMap("c");
  engine::LogCapture log;
  log.Silence();
  EXPECT_EQ(gc.FindNewMap(), "c");  // no other big map: it stays
  EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Warning), 1);
}

TEST_F(Catalog, RotationIsUniformAmongCandidates) {
  match.mapId = "a";
  GameController& gc = Create(false);
  MapInfo d;
  engine::GameObject* dObj;
  d = Map("d", false, dObj);
  // The map is added after creation, so FindNewMap must read the list as it stands at the call.
  gc.maps.push_back(d);
  std::set<std::string> seen;
  // With two equally likely maps, the chance that 50 draws miss one of them is about 2 in 2 to the
  // power of 50, so the random choice does not make this test flaky.
  for (int i = 0; i < 50; ++i) seen.insert(gc.FindNewMap());
  EXPECT_EQ(seen, (std::set<std::string>{"b", "d"}));
}

TEST_F(Catalog, GunIndexesInListOrderAndDuplicatesFail) {
  Gun* ak = MakeGun("ak47");
  Gun* pistol = MakeGun("m1911");
  Gun* again = MakeGun("ak47");
  // The capture starts before Create because the duplicate is logged during creation.
  engine::LogCapture log;
  log.Silence();
  GameController& gc = Create(false, {ak, pistol, again});
  EXPECT_EQ(gc.gunsDict.at("ak47"), ak);  // the first keeps the id
  EXPECT_EQ(gc.gunTemplatesById.at("m1911"), &pistol->gameObject());
  EXPECT_NE(gc.catalogError().find("duplicate gun id 'ak47'"), std::string::npos);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "duplicate gun id 'ak47' in the gun catalog (templates 'tmpl_ak47' and 'tmpl_ak47')"));
}

TEST_F(Catalog, GunPictureLookupTakesTheFirstEqualKey) {
  GameController& gc = Create(true);
  // The two lists run in parallel: the position of the key picks the image. The key ak47_8 is at
  // positions 1 and 2, and the first one wins. An unknown key gives null.
  gc.gunImages.gunIdAndSkin = {"ak47_0", "ak47_8", "ak47_8"};
  gc.gunImages.gunImages = {"ak_plain", "ak_red_first", "ak_red_second"};
  ASSERT_NE(gc.GetGunSpriteFromIdAndSkin(GunImages::Key("ak47", 8)), nullptr);
  EXPECT_EQ(*gc.GetGunSpriteFromIdAndSkin("ak47_8"), "ak_red_first");
  EXPECT_EQ(gc.GetGunSpriteFromIdAndSkin("ak47_3"), nullptr);
}
