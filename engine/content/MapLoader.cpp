/*
 * Turns the JSON text of a map into a checked MapDefinition, or reports a ContentError and returns
 * nothing. LoadFile reads the text and hands it to Parse, which rejects anything but a JSON object
 * and lets a Reader walk the fields; LoadFolder repeats this per file and refuses a repeated id.
 * The order inside Reader::Read matters: the look comes first because its material table is what
 * terrain and boxes are checked against, and the terrain comes before the objects because an [x,
 * z] position is looked up on the finished heightfield.
 */
#include "engine/content/MapLoader.h"

#include "engine/content/ContentFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/content/FieldReader.h"
#include "engine/content/HeightfieldGenerator.h"
#include "engine/content/PgmImage.h"
#include "engine/core/Layers.h"

namespace engine::content {
namespace {

namespace fs = std::filesystem;

// Ranges of the author fields: positions, offsets and heights within
// kMaxExtent metres of the origin, sizes and distances 0 to kMaxExtent,
// rotations within ten turns (degrees), colours 0 to 10 (above 1 glows),
// fractions 0 to 1, terrain grids 2 to 1025 samples a side.
constexpr int kMaxResolution = 1025;
constexpr float kMaxExtent = 10000;
constexpr float kMaxAngle = 3600;
constexpr float kMaxColour = 10;

// Colours the content can use without defining them.
const std::map<std::string, Vec3>& DefaultMaterials() {
  static const std::map<std::string, Vec3> m = {
      {"concrete", {0.55f, 0.55f, 0.53f}}, {"wood", {0.52f, 0.36f, 0.2f}},
      {"metal", {0.42f, 0.45f, 0.48f}},    {"brick", {0.6f, 0.3f, 0.22f}},
      {"sand", {0.82f, 0.72f, 0.5f}},      {"sandstone", {0.76f, 0.62f, 0.42f}},
      {"grass", {0.3f, 0.5f, 0.22f}},      {"rock", {0.45f, 0.43f, 0.4f}},
      {"crate", {0.6f, 0.48f, 0.26f}},     {"container_red", {0.6f, 0.18f, 0.14f}},
      {"container_blue", {0.15f, 0.3f, 0.55f}}, {"container_green", {0.2f, 0.42f, 0.25f}},
      {"plaster", {0.85f, 0.82f, 0.74f}},  {"roof", {0.45f, 0.22f, 0.18f}},
      {"sandbag", {0.66f, 0.6f, 0.42f}},   {"asphalt", {0.22f, 0.22f, 0.24f}},
  };
  return m;
}

// Reads one map. The file name goes into the error reports, and map_ lets the position helpers
// reach the terrain while Read is still filling the definition.
class Reader {
 public:
  Reader(const std::string& file, const std::string& baseDir) : file_(file), baseDir_(baseDir) {}

  std::optional<MapDefinition> Read(const nlohmann::json& j, ContentError* error) {
    FieldReader r(j, file_, "");
    MapDefinition m;
    m.sourceFile = file_;
    m.id = r.String("id");
    if (r.ok() && m.id.empty()) r.Fail("id", "must not be empty");
    m.isBigMap = r.Bool("isBigMap");
    // With four arguments a ranged read names its default first and then the limits; with three,
    // as for mapMaxBounds below, the two numbers are the limits and there is no default.
    m.mapCenter = r.Vector3("mapCenter", Vec3(0), -kMaxExtent, kMaxExtent);
    m.mapMaxBounds = r.Float("mapMaxBounds", 0, kMaxExtent);
    m.bigMapOrthoScale = r.Int("bigMapOrthoScale", 30, 1, static_cast<int>(kMaxExtent));
    m.minimumRespawnDistance = r.Int("minimumRespawnDistance", 20, 0, static_cast<int>(kMaxExtent));
    if (auto cam = r.Object("lobbyCamera", false)) {
      m.lobbyCameraPosition = cam->Vector3("position", -kMaxExtent, kMaxExtent);
      m.lobbyCameraRotation = cam->Vector3("rotation", Vec3(0), -kMaxAngle, kMaxAngle);
    }
    ReadLook(r, m.look);
    if (auto t = r.Object("terrain")) ReadTerrain(*t, m);
    // Set only now that the heightfield is final, because Position and ReadBox call TerrainHeight
    // through it. It points at a local of Read, so those helpers work only during this call;
    // ReadTerrain ran earlier and takes the definition as a parameter instead.
    map_ = &m;
    for (FieldReader& b : r.Objects("boxes")) m.boxes.push_back(ReadBox(b));
    for (FieldReader& w : r.Objects("water")) {
      WaterVolume v;
      v.name = w.String("name", "Water");
      v.position = w.Vector3("position", -kMaxExtent, kMaxExtent);
      v.size = Size(w, "size");
      m.water.push_back(v);
    }
    for (FieldReader& l : r.Objects("ladders")) {
      LadderVolume v;
      v.name = l.String("name", "Ladder");
      v.size = Size(l, "size");
      v.rotation = l.Vector3("rotation", Vec3(0), -kMaxAngle, kMaxAngle);
      // Size has to be read first, as half the height is the lift: a 4 m ladder given as [x, z]
      // over ground at 10 gets y = 12, the middle of its height.
      v.position = Position(l, "position", v.size.y * 0.5f);
      m.ladders.push_back(v);
    }
    for (FieldReader& s : r.Objects("spawnpoints")) {
      SpawnPoint p;
      // The default name takes the number of spawn points read so far, named or not: an unnamed
      // third one becomes Spawnpoint2.
      p.name = s.String("name", "Spawnpoint" + std::to_string(m.spawnpoints.size()));
      p.position = Position(s, "position", 0.2f);
      p.area = s.Vector2("area", Vec2(1, 1), 0, kMaxExtent);
      m.spawnpoints.push_back(p);
    }
    for (FieldReader& h : r.Objects("hmgs")) {
      HMGPlacement p;
      p.name = h.String("name", "HMG");
      p.position = Position(h, "position", 0);
      p.rotation = h.Vector3("rotation", Vec3(0), -kMaxAngle, kMaxAngle);
      p.equipPoint = h.Vector3("equipPoint", p.equipPoint, -kMaxExtent, kMaxExtent);
      m.hmgs.push_back(p);
    }
    for (FieldReader& v : r.Objects("vehicles")) {
      VehiclePlacement p;
      p.name = v.String("name", "Vehicle");
      p.position = Position(v, "position", 0);
      p.rotation = v.Vector3("rotation", Vec3(0), -kMaxAngle, kMaxAngle);
      p.tankType = v.Int("tankType");
      if (v.ok() && (p.tankType < 0 || p.tankType > 1)) v.Fail("tankType", "must be 0 (tank) or 1 (plane)");
      m.vehicles.push_back(p);
    }
    for (FieldReader& t : r.Objects("treeColliders")) {
      TreeCollider c;
      c.name = t.String("name");
      c.position = t.Vector3("position", -kMaxExtent, kMaxExtent);
      c.scale = t.Vector3("scale", c.scale, 0.001f, 1000);
      c.radius = t.Float("radius", 0.001f, 100);
      c.height = t.Float("height", 0.001f, 1000);
      m.treeColliders.push_back(c);
    }
    if (r.ok() && m.spawnpoints.empty()) r.Fail("spawnpoints", "a map needs at least one spawn point");
    r.CheckUnread();
    // Reading goes on after a fault, so this is where it takes effect: the partly filled
    // definition is dropped and the error is handed over if the caller asked for one.
    if (!r.ok()) {
      if (error) *error = *r.error();
      return std::nullopt;
    }
    return m;
  }

 private:
  Vec3 Size(FieldReader& r, std::string_view field) {
    Vec3 s = r.Vector3(field);
    if (r.ok() && (s.x <= 0 || s.y <= 0 || s.z <= 0 || s.x > kMaxExtent || s.y > kMaxExtent || s.z > kMaxExtent))
      r.Fail(field, "sizes must be above 0 and at most 10000");
    return s;
  }

  // [x, y, z] as given, or [x, z] stood on the terrain plus `lift`.
  Vec3 Position(FieldReader& r, std::string_view field, float lift) {
    // The array length picks the form; any length but 2 goes to Vector3 below. xz.y holds the
    // world z: [10, -5] with lift 0.2 over ground at 3 becomes {10, 3.2, -5}.
    if (r.ArraySize(field) == 2) {
      Vec2 xz = r.Vector2(field, -kMaxExtent, kMaxExtent);
      return {xz.x, map_->TerrainHeight(xz.x, xz.y) + lift, xz.y};
    }
    return r.Vector3(field, -kMaxExtent, kMaxExtent);
  }

  StaticBox ReadBox(FieldReader& r) {
    StaticBox b;
    b.name = r.String("name", "Box");
    b.size = Size(r, "size");
    b.rotation = r.Vector3("rotation", Vec3(0), -kMaxAngle, kMaxAngle);
    if (r.ArraySize("position") == 2) {
      // Rest the lowest footprint corner on the terrain, so no edge floats.
      Vec2 xz = r.Vector2("position", -kMaxExtent, kMaxExtent);
      const Quat q = math::Euler(b.rotation);
      float ground = 1e9f;
      for (float sx : {-0.5f, 0.5f})
        for (float sz : {-0.5f, 0.5f}) {
          // Corners are offsets from the centre turned by the box's rotation, and only x and z are
          // used for the lookup. An unrotated 4 by 6 box probes 2 m either side in x and 3 m in z.
          Vec3 c = q * Vec3(sx * b.size.x, 0, sz * b.size.z);
          ground = std::min(ground, map_->TerrainHeight(xz.x + c.x, xz.y + c.z));
        }
      // The position is the box centre, hence half the height on top: corner heights 1.0, 1.2, 1.1
      // and 1.5 with size.y 2 give y = 2.0, plus the lift, which is read only for this form.
      b.position = {xz.x, ground + b.size.y * 0.5f + r.Float("lift", 0, -kMaxExtent, kMaxExtent), xz.y};
    } else {
      b.position = r.Vector3("position", -kMaxExtent, kMaxExtent);
    }
    b.layer = r.String("layer", "Default");
    if (r.ok() && Layers::Index(b.layer) < 0) r.Fail("layer", "unknown layer '" + b.layer + "'");
    b.tag = r.String("tag", "Untagged");
    b.material = r.String("material", "concrete");
    if (r.ok() && !map_->look.materials.count(b.material))
      r.Fail("material", "unknown material '" + b.material + "'");
    return b;
  }

  void ReadLook(FieldReader& r, MapLook& look) {
    // Set before the early return, so a map without a look still has materials to check names
    // against.
    look.materials = DefaultMaterials();
    auto l = r.Object("look", false);
    if (!l) return;
    look.sunDirection = l->Vector3("sunDirection", look.sunDirection, -1, 1);
    if (l->ok() && glm::length(look.sunDirection) < 1e-4f) l->Fail("sunDirection", "must not be zero");
    look.sunColour = l->Vector3("sunColour", look.sunColour, 0, kMaxColour);
    look.ambientColour = l->Vector3("ambientColour", look.ambientColour, 0, kMaxColour);
    look.skyColour = l->Vector3("skyColour", look.skyColour, 0, kMaxColour);
    look.fogColour = l->Vector3("fogColour", look.fogColour, 0, kMaxColour);
    look.fogStart = l->Float("fogStart", look.fogStart, 0, 10 * kMaxExtent);
    look.fogEnd = l->Float("fogEnd", look.fogEnd, 0, 10 * kMaxExtent);
    look.waterColour = l->Vector3("waterColour", look.waterColour, 0, kMaxColour);
    if (auto mats = l->Object("materials", false)) {
      // Assignment replaces a default of the same name, so a map can recolour grass as well as add
      // names of its own.
      for (const std::string& name : mats->Keys()) look.materials[name] = mats->Vector3(name, 0, kMaxColour);
    }
  }

  // Fills the terrain in order of need: size, then the default origin, then heights from an image
  // or from noise, then tree prototypes, and last the trees, which use both the heights and the
  // prototype list.
  void ReadTerrain(FieldReader& t, MapDefinition& m) {
    TerrainDefinition& terrain = m.terrain;
    Heightfield& f = terrain.heightfield;
    f.size = t.Vector2("size");
    if (t.ok() && (f.size.x <= 0 || f.size.y <= 0 || f.size.x > kMaxExtent || f.size.y > kMaxExtent))
      t.Fail("size", "sizes must be above 0 and at most 10000");
    // The default centres the terrain on the world origin: a size of {200, 100} gives {-100, 0,
    // -50}. size.y is the extent along z.
    f.origin = t.Vector3("origin", Vec3(-f.size.x * 0.5f, 0, -f.size.y * 0.5f), -kMaxExtent, kMaxExtent);
    terrain.material = t.String("material", "grass");
    if (t.ok() && !m.look.materials.count(terrain.material))
      t.Fail("material", "unknown material '" + terrain.material + "'");
    // An image sets the resolution from its own width, so resolution and generator are read only
    // without one.
    if (t.Has("image")) {
      terrain.image = t.String("image");
      terrain.imageHeightScale = t.Float("imageHeightScale", -kMaxExtent, kMaxExtent);
      LoadImage(t, terrain);
    } else {
      f.resolution = t.Int("resolution", 129, 2, kMaxResolution);
      if (auto g = t.Object("generator", false)) ReadNoise(*g, terrain.noise);
      if (t.ok()) HeightfieldGenerator::Generate(terrain.noise, f);
    }
    for (FieldReader& p : t.Objects("treePrototypes")) {
      TreePrototype proto;
      proto.templateName = p.String("templateName");
      proto.height = p.Float("height", proto.height, 0, kMaxExtent);
      proto.radius = p.Float("radius", proto.radius, 0, kMaxExtent);
      terrain.treePrototypes.push_back(proto);
    }
    for (FieldReader& tr : t.Objects("trees")) {
      TerrainTree tree;
      tree.prototypeIndex = tr.Int("prototype");
      if (tr.ok() && (tree.prototypeIndex < 0 || tree.prototypeIndex >= static_cast<int>(terrain.treePrototypes.size())))
        tr.Fail("prototype", "no tree prototype with this index");
      if (tr.Has("normalized")) {
        tree.normalizedPosition = tr.Vector3("normalized");
      } else {
        // World [x, z] on the ground, stored normalised like painted trees.
        Vec2 xz = tr.Vector2("position", -kMaxExtent, kMaxExtent);
        const float lo = f.MinHeight(), hi = f.MaxHeight();
        const float y = f.Sample(xz.x, xz.y);
        // Offsets from the origin become fractions of the size, and the height a fraction between
        // the lowest and highest sample: x = 50 with origin -100 and size 200 gives 0.75, a height
        // of 4 between 2 and 10 gives 0.25. Flat ground has hi equal to lo, and the 0 avoids
        // dividing by zero.
        tree.normalizedPosition = {(xz.x - f.origin.x) / f.size.x, hi > lo ? (y - lo) / (hi - lo) : 0.0f,
                                   (xz.y - f.origin.z) / f.size.y};
      }
      const Vec3 n = tree.normalizedPosition;
      if (tr.ok() && (n.x < 0 || n.x > 1 || n.y < 0 || n.y > 1 || n.z < 0 || n.z > 1))
        tr.Fail(tr.Has("normalized") ? "normalized" : "position", "lies outside the terrain");
      terrain.trees.push_back(tree);
    }
  }

  // Takes the heights from a picture instead of noise. Each failure returns before the heightfield
  // is touched.
  void LoadImage(FieldReader& t, TerrainDefinition& terrain) {
    if (!t.ok()) return;
    const fs::path rel(terrain.image);
    // The image must live next to the map, never elsewhere on the machine.
    for (const auto& part : rel)
      if (part == "..") return t.Fail("image", "must be a path inside the map folder");
    // Joining an absolute path with / would discard baseDir_ altogether, so it is refused before
    // the join below.
    if (rel.is_absolute()) return t.Fail("image", "must be a path inside the map folder");
    PgmImage img;
    std::string why;
    if (!PgmImage::Load((fs::path(baseDir_) / rel).string(), &img, &why)) return t.Fail("image", why);
    // The heightfield has one resolution for both axes, hence square; the cap is tighter than the
    // one PgmImage itself applies.
    if (img.width != img.height || img.width < 2 || img.width > kMaxResolution)
      return t.Fail("image", "must be square, 2 to 1025 pixels a side");
    Heightfield& f = terrain.heightfield;
    f.resolution = img.width;
    f.heights.resize(img.values.size());
    // Pixels run from 0 to 1, so 0.5 with a scale of 40 gives 20; a negative scale turns bright
    // pixels into hollows.
    for (size_t i = 0; i < img.values.size(); ++i) f.heights[i] = img.values[i] * terrain.imageHeightScale;
  }

  void ReadNoise(FieldReader& g, TerrainNoise& n) {
    // The cast wraps negative seeds instead of refusing them: -1 becomes 4294967295.
    n.seed = static_cast<std::uint32_t>(g.Int("seed", 1));
    // The seed is any whole number; noise frequencies are cycles per metre
    // (0 to 10), each octave's persistence 0 to 1 and lacunarity 0 to 16.
    n.baseHeight = g.Float("baseHeight", 0, -kMaxExtent, kMaxExtent);
    n.amplitude = g.Float("amplitude", 0, -kMaxExtent, kMaxExtent);
    n.frequency = g.Float("frequency", n.frequency, 0, 10);
    n.octaves = g.Int("octaves", n.octaves, 0, 16);
    n.persistence = g.Float("persistence", n.persistence, 0, 1);
    n.lacunarity = g.Float("lacunarity", n.lacunarity, 0, 16);
    for (FieldReader& h : g.Objects("hills"))
      n.hills.push_back({h.Vector2("center", -kMaxExtent, kMaxExtent), h.Float("radius", 0, kMaxExtent),
                         h.Float("height", -kMaxExtent, kMaxExtent)});
    for (FieldReader& a : g.Objects("flatAreas"))
      n.flatAreas.push_back({a.Vector2("center", -kMaxExtent, kMaxExtent), a.Float("radius", 0, kMaxExtent),
                             a.Float("blend", 10, 0, kMaxExtent), a.Float("height", 0, -kMaxExtent, kMaxExtent)});
    if (auto island = g.Object("island", false)) {
      n.islandCenter = island->Vector2("center", Vec2(0), -kMaxExtent, kMaxExtent);
      n.islandRadius = island->Float("radius", 0, kMaxExtent);
      n.islandFalloff = island->Float("falloff", n.islandFalloff, 0, kMaxExtent);
      n.seaFloor = island->Float("seaFloor", n.seaFloor, -kMaxExtent, kMaxExtent);
    }
  }

  std::string file_;
  std::string baseDir_;
  MapDefinition* map_ = nullptr;
};

}  // namespace

std::optional<MapDefinition> MapLoader::Parse(std::string_view text, const std::string& file,
                                              const std::string& baseDir, ContentError* error) {
  // With exceptions turned off, malformed text gives a discarded value, so the one test below
  // covers both bad syntax and a top level that is not an object.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    if (error) *error = ContentError{file, "", "", "not a JSON object"};
    return std::nullopt;
  }
  Reader reader(file, baseDir);
  return reader.Read(j, error);
}

std::optional<MapDefinition> MapLoader::LoadFile(const std::string& path, ContentError* error) {
  std::string text;
  if (!ContentFiles::ReadText(path, &text, error)) return std::nullopt;
  // The map's own folder becomes the base for its image: content/maps/a.json looks for images from
  // content/maps.
  return Parse(text, path, fs::path(path).parent_path().string(), error);
}

// Stops at the first bad file. Maps loaded before it stay in *maps, so the caller has to look at
// the result before using the list. Ids are compared within this call only, not with maps already
// in the list.
bool MapLoader::LoadFolder(const std::string& dir, std::vector<MapDefinition>* maps, ContentError* error) {
  std::vector<std::string> files;
  if (!ContentFiles::ListJson(dir, false, "map folder", &files, error)) return false;
  std::set<std::string> ids;
  for (const auto& f : files) {
    auto m = LoadFile(f, error);
    if (!m) return false;
    if (!ids.insert(m->id).second) {
      if (error) *error = ContentError{f, "", "id", "another map already has the id '" + m->id + "'"};
      return false;
    }
    maps->push_back(std::move(*m));
  }
  return true;
}

}  // namespace engine::content
