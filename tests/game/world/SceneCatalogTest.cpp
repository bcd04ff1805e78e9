/*
 * Builds the complete scene registry from the shipped content and checks that a match could start
 * from it: the maps load, one can be switched on with its spawn points, and a gun can be made from
 * its template. The match is placed in the world before Build and has an empty map id at first.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/weapons/Gun.h"
#include "game/world/GameController.h"
#include "game/world/MatchMapId.h"
#include "game/world/SceneCatalog.h"
#include "tests/support/TestPaths.h"

using namespace game;

namespace {
struct MatchStub : MatchMapId {
  std::string mapId;
  const std::string& GetMatchMapId() const override { return mapId; }
  void SetMatchMapId(const std::string& id) override { mapId = id; }
};
}  // namespace

TEST(SceneCatalog, ShippedContentMakesAPlayableRegistry) {
  engine::World world;
  MatchStub match;
  world.Set<MatchMapId>(&match);
  SceneCatalogOptions options;
  options.contentDir = testsupport::ContentDir();
  std::string error;
  GameController* gc = SceneCatalog::Build(world, options, &error);
  ASSERT_NE(gc, nullptr) << error;
  ASSERT_FALSE(gc->maps.empty());
  EXPECT_TRUE(gc->catalogError().empty());
  // No map id yet: every map is off until the match server names one.
  for (const MapInfo& m : gc->maps) EXPECT_FALSE(m.mapObject->activeSelf()) << m.mapId;

  const std::string first = gc->maps.front().mapId;
  gc->ChangeMap(first);
  EXPECT_TRUE(gc->maps.front().mapObject->activeSelf());
  // The spawn parent belongs to the chosen map, so it is read only after ChangeMap.
  EXPECT_GT(gc->spawnpointParent->transform().childCount(), 0);

  ASSERT_NE(gc->FindGun("hmg"), nullptr);
  EXPECT_FALSE(gc->gunTemplatesById.at("m1911")->activeSelf());  // templates stay inactive
  engine::GameObject& anchor = world.CreateObject("GunAnchor");
  engine::GameObject* made = gc->InstantiateGun("ak47", &anchor);
  ASSERT_NE(made, nullptr);
  // The template is inactive, but the gun made from it must be active under its anchor and carry
  // the same magazine size.
  EXPECT_TRUE(made->activeInHierarchy());
  EXPECT_EQ(made->GetComponent<Gun>()->GetMagSize(), gc->gunsDict.at("ak47")->GetMagSize());
}
