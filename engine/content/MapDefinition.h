#pragma once
// One map as plain data, read from content/maps/*.json by MapLoader. Physics,
// navigation, rendering and the game's map registry all build from the same
// record, so nothing here refers to engine objects.
//
// Coordinates are world metres (+Y up). Rotations are Euler degrees in the
// engine's convention (engine/core/MathTypes.h). Every y value is resolved
// by the loader: authors may give positions as [x, z] to stand them on the
// terrain.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/content/Heightfield.h"
#include "engine/core/MathTypes.h"

namespace engine::content {

// Parameters of the deterministic terrain generator (HeightfieldGenerator).
struct TerrainHill {
  Vec2 center{0};    // world x, z
  float radius = 50;  // metres to where the hill has faded out
  float height = 10;  // metres added at the centre (negative digs a valley)
};

struct TerrainFlatArea {
  Vec2 center{0};
  float radius = 20;   // fully flat inside
  float blend = 10;    // metres over which the flat area blends back
  float height = 0;    // height of the flat area, metres
};

struct TerrainNoise {
  std::uint32_t seed = 1;
  float baseHeight = 0;     // metres added everywhere
  float amplitude = 0;      // metres of the first noise octave
  float frequency = 0.01f;  // cycles per metre of the first octave
  int octaves = 4;
  float persistence = 0.5f;  // amplitude factor per octave
  float lacunarity = 2.0f;   // frequency factor per octave
  std::vector<TerrainHill> hills;
  std::vector<TerrainFlatArea> flatAreas;
  // Island shape: beyond islandRadius from islandCenter the land falls off
  // over islandFalloff metres down to seaFloor. islandRadius 0 = no island.
  Vec2 islandCenter{0};
  float islandRadius = 0;
  float islandFalloff = 50;
  float seaFloor = -8;
};

// A tree painted on the terrain: the prototype it shows and its position
// normalised to 0..1 along the terrain's width, height range and length.
struct TerrainTree {
  int prototypeIndex = 0;
  Vec3 normalizedPosition{0};
};

struct TreePrototype {
  std::string templateName;  // name of the tree model, e.g. "PalmTree"
  float height = 8;          // for drawing and the trunk capsule
  float radius = 0.35f;
};

struct TerrainDefinition {
  Heightfield heightfield;
  // How the heights were made: a greyscale image (PGM, relative to the map
  // file) scaled to imageHeightScale metres, or the generator.
  std::string image;
  float imageHeightScale = 0;
  TerrainNoise noise;
  std::string material = "grass";
  std::vector<TreePrototype> treePrototypes;
  std::vector<TerrainTree> trees;
  // World position of a tree (terrain origin + normalised * extent).
  Vec3 TreeWorldPosition(const TerrainTree& tree) const;
};

// A tree's invisible trunk capsule, baked into the map's content by
// ExtractTreeCollidersFromTerrain: it stands on its foot at `position`, on
// the layer "Ignore Raycast" (it blocks soldiers and vehicles, rays that
// skip that layer pass it).
struct TreeCollider {
  std::string name;  // the prototype's template name followed by its number
  Vec3 position{0};
  Vec3 scale{0.35f, 1, 0.35f};
  float radius = 0.35f;
  float height = 8;
};

// A static solid box; ramps are boxes with a pitch or roll.
struct StaticBox {
  std::string name;
  Vec3 position{0};   // centre
  Vec3 rotation{0};   // Euler degrees
  Vec3 size{1};       // full extents along the box's own axes
  std::string layer = "Default";
  std::string tag = "Untagged";
  std::string material = "concrete";
};

// A volume of water (layer "Water"); its top face is the surface.
struct WaterVolume {
  std::string name;
  Vec3 position{0};
  Vec3 size{1};
  float SurfaceHeight() const { return position.y + size.y * 0.5f; }
};

// A climbable volume, tagged "Ladder" in the scene.
struct LadderVolume {
  std::string name;
  Vec3 position{0};
  Vec3 rotation{0};
  Vec3 size{1};
};

// A spawn point: its position is the centre of the area in which a soldier
// may appear; area is that area's width (x) and depth (z). In the scene it is
// a child of "Spawnpoints" whose localScale x/z carry the area.
struct SpawnPoint {
  std::string name;
  Vec3 position{0};
  Vec2 area{1, 1};
};

// A mounted machine gun emplacement. Its gun fires along the emplacement's
// local -x (a soldier who mounts it turns to the emplacement's yaw - 90).
// equipPoint is where a soldier stands to use it, in the emplacement's axes.
struct HMGPlacement {
  std::string name;
  Vec3 position{0};
  Vec3 rotation{0};
  Vec3 equipPoint{0, 0, -1};
};

// Where a vehicle is created at each game start. tankType: 0 tank, 1 plane.
struct VehiclePlacement {
  std::string name;
  Vec3 position{0};
  Vec3 rotation{0};
  int tankType = 0;
};

// Looks of the map for the renderer. Colours are linear RGB 0..1.
struct MapLook {
  Vec3 sunDirection{-0.4f, -1.0f, 0.3f};  // direction the light travels
  Vec3 sunColour{1.0f, 0.96f, 0.88f};
  Vec3 ambientColour{0.35f, 0.38f, 0.42f};
  Vec3 skyColour{0.55f, 0.7f, 0.9f};
  Vec3 fogColour{0.7f, 0.75f, 0.8f};
  float fogStart = 150;  // metres
  float fogEnd = 900;
  Vec3 waterColour{0.1f, 0.3f, 0.45f};
  // Material name -> colour, used by boxes and the terrain.
  std::map<std::string, Vec3> materials;
};

struct MapDefinition {
  std::string id;        // compared by exact text equality
  std::string sourceFile;
  bool isBigMap = false;
  Vec3 mapCenter{0};
  float mapMaxBounds = 0;  // out-of-bounds radius around mapCenter
  int bigMapOrthoScale = 30;
  int minimumRespawnDistance = 20;
  Vec3 lobbyCameraPosition{0, 30, -60};
  Vec3 lobbyCameraRotation{20, 0, 0};

  TerrainDefinition terrain;
  std::vector<StaticBox> boxes;
  std::vector<WaterVolume> water;
  std::vector<LadderVolume> ladders;
  std::vector<SpawnPoint> spawnpoints;
  std::vector<HMGPlacement> hmgs;
  std::vector<VehiclePlacement> vehicles;
  // Baked tree capsules; when present they stand in for the trunks made
  // from `terrain.trees` at load time.
  std::vector<TreeCollider> treeColliders;
  MapLook look;

  // Height of the terrain surface at world (x, z).
  float TerrainHeight(float x, float z) const { return terrain.heightfield.Sample(x, z); }
  // Whether a point lies inside any static box (rotation respected), or in water.
  bool InsideSolid(const Vec3& p) const;
  bool UnderWater(const Vec3& p) const;
};

}  // namespace engine::content
