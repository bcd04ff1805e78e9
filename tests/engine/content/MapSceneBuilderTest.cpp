/*
 * Builds a scene from a small parsed map and checks the object tree that comes out. MapLoader
 * turns the literal into a MapDefinition, and MapSceneBuilder makes objects in the World from it,
 * grouped under named parents and calling a hook for the gun. The checks find objects by path, so
 * group and object names are part of what is tested.
 */
#include <gtest/gtest.h>

#include "engine/content/MapLoader.h"
#include "engine/content/MapSceneBuilder.h"
#include "engine/core/Layers.h"

namespace engine::content {
namespace {

// Holds one of most kinds of thing the builder places, and two spawn points so that the child
// count means something.
const char* kMap = R"({
  "id": "yard", "isBigMap": true, "mapMaxBounds": 40,
  "terrain": {"size": [40, 40], "resolution": 5,
              "treePrototypes": [{"templateName": "Palm"}], "trees": [{"prototype": 0, "position": [3, 3]}]},
  "boxes": [{"name": "Wall", "position": [0, 1, 5], "size": [4, 2, 0.5], "tag": "Cover"}],
  "water": [{"name": "Pond", "position": [10, -1, 10], "size": [5, 2, 5]}],
  "ladders": [{"name": "Ladder", "position": [0, 1, 4.6], "size": [0.8, 2, 0.3]}],
  "spawnpoints": [{"name": "S1", "position": [-5, 0, -5], "area": [4, 2]}, {"name": "S2", "position": [5, 0, -5]}],
  "hmgs": [{"name": "Gun1", "position": [0, 0, 8], "rotation": [0, 90, 0], "equipPoint": [1, 0, 0]}],
  "vehicles": [{"name": "Tank1", "position": [-10, 0, 10], "tankType": 0}]
})";

TEST(MapSceneBuilder, BuildsTheMapTreeThatTheGameAndEnginesUse) {
  ContentError error;
  auto map = MapLoader::Parse(kMap, "yard.json", "", &error);
  ASSERT_TRUE(map) << error.ToString();
  World world;
  // Counts the calls, because the EXPECT inside the hook would pass unnoticed if the hook were not
  // run at all.
  int hmgHooks = 0;
  MapSceneHooks hooks;
  hooks.onHmg = [&](GameObject& o, const HMGPlacement& h) {
    ++hmgHooks;
    EXPECT_EQ(o.name(), h.name);
  };
  // Passing false builds the map with its root switched off, as the activeSelf check below
  // confirms.
  GameObject& root = MapSceneBuilder::Build(world, *map, false, hooks);
  EXPECT_EQ(root.name(), "yard");
  EXPECT_FALSE(root.activeSelf());
  EXPECT_EQ(hmgHooks, 1);

  Transform& t = root.transform();
  ASSERT_NE(t.Find("Spawnpoints/S1"), nullptr);
  EXPECT_EQ(t.Find("Spawnpoints")->childCount(), 2);
  // The spawn area of 4 x 2 m is carried by the object's scale: x and z take the two sides and y
  // stays 1.
  EXPECT_EQ(t.Find("Spawnpoints/S1")->localScale(), Vec3(4, 1, 2));
  EXPECT_EQ(t.Find("Geometry/Wall")->gameObject().tag(), "Cover");
  EXPECT_EQ(t.Find("Geometry/Wall")->localScale(), Vec3(4, 2, 0.5f));
  EXPECT_EQ(t.Find("Ladders/Ladder")->gameObject().tag(), "Ladder");
  EXPECT_EQ(t.Find("Water/Pond")->gameObject().layer(), Layers::Index("Water"));
  EXPECT_EQ(t.Find("Terrain/Trees/Palm0")->gameObject().layer(), Layers::Index("Ignore Raycast"));
  Transform* gun = t.Find("HMGs/Gun1");
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(gun->GetChild(0)->gameObject().name(), "Gun");  // the model the emplacement hides while manned
  // Equip point one metre along the emplacement's +x, which is turned to face -z.
  const Vec3 equip = gun->Find("EquipPoint")->position();
  // The gun stands at (0, 0, 8). A 90 degree turn about y takes the offset (1, 0, 0) to (0, 0,
  // -1), which gives (0, 0, 7).
  EXPECT_NEAR(equip.x, 0, 1e-4);
  EXPECT_NEAR(equip.z, 7, 1e-4);
  EXPECT_NE(t.Find("Vehicles/Tank1"), nullptr);

  // The whole map switches with its root.
  EXPECT_FALSE(t.Find("Spawnpoints/S1")->gameObject().activeInHierarchy());
  // The spawn point's own flag is not touched. It becomes active because its parent chain now is.
  root.SetActive(true);
  EXPECT_TRUE(t.Find("Spawnpoints/S1")->gameObject().activeInHierarchy());
}

}  // namespace
}  // namespace engine::content
