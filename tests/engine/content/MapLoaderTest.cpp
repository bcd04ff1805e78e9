/*
 * Holds the real maps and the map parser to their rules. The GameMaps tests walk the maps that
 * LoadRealMaps reads from the content folder, and check what play needs of them: size, dry and
 * open standing room, vehicles and guns. The MapLoader tests use the small literal kValid instead,
 * parsing it as it is or with one piece of text replaced, and compare the resulting values or
 * error. The layer test changes the global layer table, so it puts the defaults back at its end.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/content/MapLoader.h"
#include "engine/core/Layers.h"
#include "tests/support/TestPaths.h"

namespace engine::content {
namespace {

// Loaded once: generating four terrains is the slow part of these tests.
const std::vector<MapDefinition>& LoadRealMaps() {
  // The lambda runs on the first call and its result is shared by the later ones, so tests must
  // not depend on changing it. It uses EXPECT because a failing ASSERT returns without a value,
  // which a lambda returning a vector cannot do. After a load error the tests go on with whatever
  // was read.
  static const std::vector<MapDefinition> maps = [] {
    std::vector<MapDefinition> m;
    ContentError error;
    EXPECT_TRUE(MapLoader::LoadFolder(testsupport::ContentDir() + "/maps", &m, &error)) << error.ToString();
    return m;
  }();
  return maps;
}

TEST(GameMaps, FourMapsOfTwoSizeClasses) {
  std::set<std::string> small, big;
  for (const MapDefinition& m : LoadRealMaps()) {
    (m.isBigMap ? big : small).insert(m.id);
    // The shorter side decides, so a long thin map cannot pass as a big one: 900 x 500 m counts as
    // 500 and fails the 700 limit.
    const float across = std::min(m.terrain.heightfield.size.x, m.terrain.heightfield.size.y);
    if (m.isBigMap) {
      EXPECT_GE(across, 700) << m.id;
      EXPECT_FALSE(m.hmgs.empty()) << m.id;
      std::set<int> types;
      for (const VehiclePlacement& v : m.vehicles) types.insert(v.tankType);
      // Comparing whole sets asks for at least one tank (0) and one plane (1), and also fails on a
      // type outside those two. Several vehicles of one type count once.
      EXPECT_EQ(types, (std::set<int>{0, 1})) << m.id << " needs tanks and a plane";
    } else {
      EXPECT_GE(across, 90) << m.id;
      EXPECT_LE(across, 160) << m.id;
      EXPECT_FALSE(m.ladders.empty()) << m.id;
    }
    EXPECT_LE(m.boxes.size(), 400u) << m.id << ": keep geometry small enough for a fast navigation build";
  }
  // Big maps are pinned by id, small ones by number. Sets drop duplicates, so two small maps
  // sharing an id would count as one and fail here.
  EXPECT_EQ(big, (std::set<std::string>{"desert", "island"}));
  EXPECT_EQ(small.size(), 2u);
}

// Soldiers must appear on open, dry ground, and the points must cover the map.
TEST(GameMaps, SpawnPointsAreSpreadOnWalkableGround) {
  for (const MapDefinition& m : LoadRealMaps()) {
    ASSERT_GE(m.spawnpoints.size(), 12u) << m.id;
    // The box starts inside out, so the first spawn point replaces both corners. The ASSERT above
    // guarantees there are points to do so.
    Vec2 lo(1e9f), hi(-1e9f);
    for (const SpawnPoint& s : m.spawnpoints) {
      const Vec3 p = s.position;
      const std::string where = m.id + "/" + s.name;
      EXPECT_GE(p.y, m.TerrainHeight(p.x, p.z) - 0.01f) << where << " is below the terrain";
      // Corners of the spawn area at foot and chest height.
      for (float dx : {-0.5f, 0.0f, 0.5f})
        for (float dz : {-0.5f, 0.0f, 0.5f})
          for (float up : {0.3f, 1.2f}) {
            // The area is a full width centred on the point, hence offsets of half. An area of 4 x
            // 2 m is probed at x -2, 0 and 2 and z -1, 0 and 1, each at two heights, which makes
            // 18 probes. Vec2 keeps the z extent in its y.
            const Vec3 q = p + Vec3(dx * s.area.x, up, dz * s.area.y);
            EXPECT_FALSE(m.InsideSolid(q)) << where << " overlaps a box";
            EXPECT_FALSE(m.UnderWater(q)) << where << " is under water";
          }
      lo = glm::min(lo, Vec2(p.x, p.z));
      hi = glm::max(hi, Vec2(p.x, p.z));
    }
    const Vec2 size = m.terrain.heightfield.size;
    // On a map 100 m wide the outermost spawn points must lie at least 40 m apart along x. This
    // measures the extremes, not how evenly the points between them are placed.
    EXPECT_GE(hi.x - lo.x, 0.4f * size.x) << m.id << " spawn points are bunched along x";
    EXPECT_GE(hi.y - lo.y, 0.4f * size.y) << m.id << " spawn points are bunched along z";
  }
}

TEST(GameMaps, VehiclesAndGunsStandOnDryGround) {
  for (const MapDefinition& m : LoadRealMaps()) {
    for (const VehiclePlacement& v : m.vehicles) {
      EXPECT_FALSE(m.UnderWater(v.position + Vec3(0, 1, 0))) << m.id << "/" << v.name;
      // A vehicle may sit up to 0.3 m below the terrain height at its centre, which leaves room
      // for uneven ground. Spawn points above get just 0.01 m.
      EXPECT_GE(v.position.y, m.TerrainHeight(v.position.x, v.position.z) - 0.3f) << m.id << "/" << v.name;
    }
    for (const HMGPlacement& h : m.hmgs) {
      // The equip point is given relative to the gun, so it is turned by the gun's rotation before
      // the gun's position is added. The probe is then taken 1 m up, at body height, rather than
      // at the ground.
      const Vec3 stand = h.position + math::Euler(h.rotation) * h.equipPoint;
      EXPECT_FALSE(m.InsideSolid(stand + Vec3(0, 1, 0))) << m.id << "/" << h.name << " equip point is inside a box";
    }
  }
}

TEST(GameMaps, IslandIsSurroundedByWater) {
  for (const MapDefinition& m : LoadRealMaps()) {
    if (m.id != "island") continue;
    ASSERT_FALSE(m.water.empty());
    // The first water volume stands for the sea here, so the order of the map's water list matters
    // to this test.
    const float surface = m.water[0].SurfaceHeight();
    const Heightfield& f = m.terrain.heightfield;
    EXPECT_GT(m.TerrainHeight(0, 0), surface);
    // One point on each of the four borders, where it crosses a world axis. These Vec2 values hold
    // x and z, so size.y is added to origin.z.
    for (Vec2 edge : {Vec2(f.origin.x, 0), Vec2(0, f.origin.z), Vec2(f.origin.x + f.size.x, 0), Vec2(0, f.origin.z + f.size.y)})
      EXPECT_LT(m.TerrainHeight(edge.x, edge.y), surface);
  }
}

TEST(GameLayers, ContentTableMatchesBuiltInNames) {
  const std::string path = testsupport::ContentDir() + "/layers.json";
  FILE* f = fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::string text;
  char buf[4096];
  // fread returns 0 at the end of the file, which ends the loop. Appending n bytes rather than the
  // whole buffer keeps a short last block from adding stale data.
  for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  fclose(f);
  std::string error;
  ASSERT_TRUE(Layers::LoadJson(text, &error)) << error;
  for (const char* name : {"Default", "Ignore Raycast", "Water", "DeadBody", "Players", "Vehicles", "Weapons", "PlayerSensor"})
    EXPECT_GE(Layers::Index(name), 0) << name;
  EXPECT_FALSE(Layers::Collide(Layers::Index("DeadBody"), Layers::Index("Players")));
  EXPECT_TRUE(Layers::Collide(Layers::Index("Players"), Layers::Index("Default")));
  EXPECT_TRUE(Layers::Collide(Layers::Index("Vehicles"), Layers::Index("Players")));
  // The table is shared by the whole process, so later tests would otherwise see the layers loaded
  // from the file.
  Layers::ResetToDefaults();
}

// A small map that is valid; each error case below breaks one thing in it.
const char* kValid = R"({
  "id": "tiny", "isBigMap": false, "mapMaxBounds": 40,
  "terrain": {"size": [40, 40], "resolution": 5},
  "boxes": [{"name": "Crate", "position": [2, 10], "size": [1, 2, 1], "material": "wood"}],
  "spawnpoints": [{"name": "A", "position": [0, 0], "area": [4, 2]}],
  "vehicles": [{"name": "T", "position": [5, 5], "tankType": 0}]
})";

TEST(MapLoader, ReadsDefaultsAndStandsPositionsOnTheTerrain) {
  ContentError error;
  auto m = MapLoader::Parse(kValid, "tiny.json", "", &error);
  ASSERT_TRUE(m) << error.ToString();
  EXPECT_EQ(m->bigMapOrthoScale, 30);
  EXPECT_EQ(m->minimumRespawnDistance, 20);
  // The crate gives two numbers, x and z, so its height comes from the terrain. It is 2 m tall and
  // its position is its centre: 0 + 2 / 2 = 1. The spawn point below is lifted 0.2 m off the same
  // ground.
  EXPECT_FLOAT_EQ(m->boxes[0].position.y, 1.0f);  // resting on flat ground at 0
  EXPECT_FLOAT_EQ(m->spawnpoints[0].position.y, 0.2f);
  EXPECT_EQ(m->spawnpoints[0].area, Vec2(4, 2));
}

TEST(MapLoader, ErrorsNameFileObjectAndField) {
  struct Case {
    const char* from;
    const char* to;
    const char* expected;
  };
  // Each row holds the text to find in kValid, its replacement and the full error. The search text
  // must match kValid exactly, so editing the map means editing the rows too. The misspelt 'aera'
  // row shows that unknown keys are errors, not ignored.
  const Case cases[] = {
      {R"("id": "tiny", )", "", "tiny.json: field 'id': missing"},
      {R"("size": [1, 2, 1])", R"("size": [1, 2])", "tiny.json: object 'Crate': field 'size': expected [x, y, z] numbers"},
      {R"("material": "wood")", R"("material": "cheese")", "tiny.json: object 'Crate': field 'material': unknown material 'cheese'"},
      {R"("tankType": 0)", R"("tankType": 3)", "tiny.json: object 'T': field 'tankType': must be 0 (tank) or 1 (plane)"},
      {R"("area": [4, 2])", R"("aera": [4, 2])", "tiny.json: object 'A': field 'aera': unknown field"},
      {R"("resolution": 5)", R"("resolution": 5000000)", "tiny.json: field 'resolution': must be from 2 to 1025"},
      {R"("isBigMap": false)", R"("isBigMap": "no")", "tiny.json: field 'isBigMap': expected true or false"},
      {R"("area": [4, 2])", R"("area": [-4, 2])", "tiny.json: object 'A': field 'area': must be from 0 to 10000"},
      {R"("position": [5, 5])", R"("position": [5, 50000])", "tiny.json: object 'T': field 'position': must be from -10000 to 10000"},
  };
  for (const Case& c : cases) {
    std::string text = kValid;
    const size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    // Works on a copy made for this row, so the damage of one case does not reach the next.
    text.replace(at, std::string(c.from).size(), c.to);
    ContentError error;
    EXPECT_FALSE(MapLoader::Parse(text, "tiny.json", "", &error)) << c.expected;
    EXPECT_EQ(error.ToString(), c.expected);
  }
  ContentError error;
  // Text that does not parse has no object or field to name, so the message carries just the file.
  EXPECT_FALSE(MapLoader::Parse("{not json", "bad.json", "", &error));
  EXPECT_EQ(error.ToString(), "bad.json: not a JSON object");
}

TEST(MapLoader, TerrainImageMustStayInsideTheMapFolder) {
  std::string text = kValid;
  // 15 is the length of the replaced text '"resolution": 5', so the image keys land inside the
  // terrain object.
  text.replace(text.find(R"("resolution": 5)"), 15, R"("image": "../../etc/passwd", "imageHeightScale": 10)");
  ContentError error;
  EXPECT_FALSE(MapLoader::Parse(text, "tiny.json", "/tmp", &error));
  // Parse could fail for other reasons, so the field shows that the image path was what it
  // refused.
  EXPECT_EQ(error.field, "image");
}

}  // namespace
}  // namespace engine::content
