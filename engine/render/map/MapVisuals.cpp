/*
 * Gives a map its look by adding renderers to the world. A Builder makes new objects under
 * "Visuals" for ground, water and trees; for boxes, ladders and HMGs it looks up objects already
 * standing under the map root, so those must exist before MapVisuals::Build runs. Boxes and
 * ladders are paired with their definitions by index. Named surface materials are cached in the
 * Builder and shared between its steps. ApplyLook works separately and sets sky, fog, ambient
 * light and sun on the world.
 */
#include "engine/render/map/MapVisuals.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/render/GunModel.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/map/SurfaceTextures.h"
#include "engine/render/map/TreeMeshes.h"

namespace engine::render {

namespace {

using content::MapDefinition;

// Divisible by 4, the coarsest step Terrain asks for, so a chunk's 16 quads a side reduce evenly
// to 8 and 4.
constexpr int kChunkQuads = 16;

// A repeatable pseudo-random value between 0 and 1: the same position gives the same result on
// each build. Subtracting the floor keeps it positive for negative sines too. Swapping x and z
// gives a different value, which Trees uses to get two from one position.
float Hash(float x, float z) {
  float h = std::sin(x * 12.9898f + z * 78.233f) * 43758.5453f;
  return h - std::floor(h);
}

// Eases from 0 at a to 1 at b and stays flat outside. a may be the larger one, which makes it fall
// as v grows: Smooth(2, 0.5, v) is 0 at v = 2, 0.5 at 1.25 and 1 at 0.5. The two must differ, or
// it divides by zero.
float Smooth(float a, float b, float v) {
  float t = std::clamp((v - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// A unit box (the object's scale gives its size) whose texture coordinates
// are in metres of the scaled box, so textures keep their size on every wall.
MeshData BoxWithMetreUv(const Vec3& size) {
  MeshData m = Primitives::Box(Vec3(1));
  for (Vertex& v : m.vertices) {
    // The axis the face looks along; the texture is laid over the other two.
    int a = std::fabs(v.normal.x) > 0.5f ? 0 : (std::fabs(v.normal.y) > 0.5f ? 1 : 2);
    int u = (a + 1) % 3, w = (a + 2) % 3;
    // Half a texture unit per metre, so the picture repeats every 2 m: on a wall 6 m wide and 3 m
    // high the coordinates run to 3 and 1.5.
    v.uv = {(v.position[u] + 0.5f) * size[u] * 0.5f, (v.position[w] + 0.5f) * size[w] * 0.5f};
  }
  return m;
}

// Holds references to the world and the map, so it must not outlive them; MapVisuals::Build keeps
// it on the stack for a single pass.
class Builder {
 public:
  Builder(World& world, GameObject& root, const MapDefinition& map) : world_(world), map_(map) {
    visuals_ = &world.CreateObject("Visuals", &root);
  }

  // Returns the cached material when the name was asked for before, so a change to it shows on
  // each surface of that name. A name without a colour in the map's look becomes light grey.
  MaterialPtr SurfaceMaterial(const std::string& name) {
    auto it = materials_.find(name);
    if (it != materials_.end()) return it->second;
    auto c = map_.look.materials.find(name);
    Vec3 colour = c != map_.look.materials.end() ? c->second : Vec3(0.6f);
    auto m = Material::Make(name, Vec4(colour, 1));
    m->texture = SurfaceTextures::For(name);
    // rfind with position 0 is a prefix test, so any name starting with "container" shines like
    // metal.
    m->specular = name == "metal" || name.rfind("container", 0) == 0 ? 0.35f : 0.06f;
    materials_[name] = m;
    return m;
  }

  GameObject& Object(const char* name, GameObject& parent) {
    GameObject& o = world_.CreateObject(name, &parent);
    return o;
  }

  void Terrain() {
    const content::Heightfield& f = map_.terrain.heightfield;
    // Without a heightfield there are no outskirts either.
    if (f.empty()) return;
    HeightGrid grid{f.heights.data(), f.resolution, f.size, f.origin};
    const Vec3 base = map_.look.materials.count(map_.terrain.material) ? map_.look.materials.at(map_.terrain.material)
                                                                       : Vec3(0.45f, 0.5f, 0.3f);
    // The first water volume sets the shore for the whole map. Without water the level lies so far
    // down that GroundColour finds no ground near it and paints no sand.
    const float shore = map_.water.empty() ? -1e9f : map_.water.front().SurfaceHeight();
    TerrainColourFn colour = [&](const Vec3& p, const Vec3& n) { return MapVisuals::GroundColour(base, p, n, shore); };
    auto ground = Material::Make("Terrain", {1, 1, 1, 1});
    ground->texture = SurfaceTextures::Ground();
    ground->specular = 0.02f;
    GameObject& terrain = Object("TerrainMesh", *visuals_);
    // Neighbouring chunks may draw at different steps, and their edges then do not line up; the
    // skirt covers the cracks. It grows with the grid spacing because the mismatch does.
    const float skirt = std::max(f.spacingX(), f.spacingZ()) * 1.5f;
    const float chunkWorld = kChunkQuads * f.spacingX();
    // Steps through quads, one fewer than the samples: 129 samples a side make 128 quads and 8 by
    // 8 chunks.
    for (int j0 = 0; j0 < f.resolution - 1; j0 += kChunkQuads)
      for (int i0 = 0; i0 < f.resolution - 1; i0 += kChunkQuads) {
        GameObject& chunk = Object("Chunk", terrain);
        const int i1 = i0 + kChunkQuads, j1 = j0 + kChunkQuads;
        auto& r = chunk.AddComponent<MeshRenderer>(
            Mesh::Make(Primitives::Terrain(grid, i0, j0, i1, j1, 1, colour, skirt)), std::vector{ground});
        r.lods = {Mesh::Make(Primitives::Terrain(grid, i0, j0, i1, j1, 2, colour, skirt)),
                  Mesh::Make(Primitives::Terrain(grid, i0, j0, i1, j1, 4, colour, skirt))};
        // Coarser grids switch further out, with 60 as the floor: a spacing of 2 gives 32 * 1.6 =
        // 51.2 and so 60, a spacing of 4 gives 102.4.
        r.lodDistance = std::max(chunkWorld * 1.6f, 60.0f);
        // The ground takes shadows but casting them would fill the whole map.
        r.castShadows = false;
      }
    if (map_.water.empty()) {
      // Ground beyond the edge, just under the terrain, so the world does not
      // stop in mid-air; fog hides where this ends.
      GameObject& out = Object("Outskirts", terrain);
      const Vec2 c = Vec2(f.origin.x, f.origin.z) + f.size * 0.5f;
      // Below the lowest point of the terrain, so the plane cannot poke through a valley.
      out.transform().SetPosition({c.x, f.MinHeight() - 0.3f, c.y});
      const float extent = std::max(f.size.x, f.size.y) * 4 + 3000;
      MeshData plane = Primitives::Plane({extent, extent}, 8, 8);
      for (Vertex& v : plane.vertices) v.colour = MapVisuals::GroundColour(base, v.position, v.normal, shore) * 0.94f;
      auto& r = out.AddComponent<MeshRenderer>(Mesh::Make(plane), std::vector{ground});
      r.castShadows = false;
    }
  }

  void Boxes() {
    // The parent of "Visuals" is the map root, where this child is looked up.
    Transform* geometry = visuals_->transform().parent()->Find("Geometry");
    if (!geometry) return;
    // The i-th child is taken to be the i-th box, so the two must be in the same order; the
    // shorter list ends the loop. Each box needs a mesh of its own because its texture coordinates
    // depend on its size.
    for (size_t i = 0; i < map_.boxes.size() && i < static_cast<size_t>(geometry->childCount()); ++i) {
      const content::StaticBox& b = map_.boxes[i];
      GameObject& o = geometry->GetChild(static_cast<int>(i))->gameObject();
      auto& r = o.AddComponent<MeshRenderer>(Mesh::Make(BoxWithMetreUv(b.size)), std::vector{SurfaceMaterial(b.material)});
      r.isStatic = true;
    }
  }

  void Water() {
    if (map_.water.empty()) return;
    auto m = Material::Make("Water", Vec4(map_.look.waterColour, 0.82f));
    m->transparent = true;
    m->specular = 0.9f;
    m->shininess = 90;
    m->doubleSided = true;
    GameObject& water = Object("WaterSurfaces", *visuals_);
    // A negative index, for a layer that is not defined, falls back to layer 0.
    water.SetLayer(std::max(0, Layers::Index("Water")));
    for (const content::WaterVolume& w : map_.water) {
      GameObject& o = Object("Surface", water);
      o.SetLayer(water.layer());
      o.transform().SetPosition({w.position.x, w.SurfaceHeight(), w.position.z});
      // A sea around the whole map runs on to the horizon; the volume stays as authored.
      const content::Heightfield& f = map_.terrain.heightfield;
      Vec2 size{w.size.x, w.size.z};
      // Applies when the volume covers the terrain on both axes: a 600 by 500 sea over a 500 by
      // 500 map becomes a square of 600 * 4 + 3000 = 5400.
      if (size.x >= f.size.x && size.y >= f.size.y) size = Vec2(std::max(size.x, size.y) * 4 + 3000);
      // About one cell per 150 m: a 40 m pond rounds down to 0 and is raised to 1, the 5400 sea
      // would get 36 and is held at 24.
      const int cells = std::clamp(static_cast<int>(std::max(size.x, size.y) / 150), 1, 24);
      auto& r = o.AddComponent<MeshRenderer>(Mesh::Make(Primitives::Plane(size, cells, cells)), std::vector{m});
      r.castShadows = false;
    }
  }

  void Trees() {
    const auto& protos = map_.terrain.treePrototypes;
    if (protos.empty()) return;
    auto bark = Material::Make("Bark", {0.36f, 0.27f, 0.19f, 1});
    // meshes, far and leaves run parallel to the prototypes and are indexed by prototypeIndex, so
    // the loop must add one entry to each per prototype.
    std::vector<MeshPtr> meshes, far;
    std::vector<MaterialPtr> leaves;
    for (const auto& p : protos) {
      meshes.push_back(Mesh::Make(TreeMeshes::Build(p.templateName, p.height, p.radius)));
      far.push_back(Mesh::Make(TreeMeshes::Build(p.templateName, p.height, p.radius, true)));
      Vec3 c = p.templateName == "PalmTree"     ? Vec3(0.35f, 0.5f, 0.16f)
               : p.templateName == "JungleTree" ? Vec3(0.12f, 0.34f, 0.1f)
               : p.templateName == "DeadTree"   ? Vec3(0.4f, 0.35f, 0.28f)
                                                : Vec3(0.2f, 0.42f, 0.14f);
      auto m = Material::Make(p.templateName + "Leaves", Vec4(c, 1));
      m->texture = SurfaceTextures::Ground();
      leaves.push_back(m);
    }
    GameObject& trees = Object("TreeModels", *visuals_);
    for (const content::TerrainTree& t : map_.terrain.trees) {
      // A tree with an unknown prototype is left out, which keeps the three lookups below in
      // range.
      if (t.prototypeIndex < 0 || t.prototypeIndex >= static_cast<int>(protos.size())) continue;
      GameObject& o = Object("Tree", trees);
      const Vec3 p = map_.terrain.TreeWorldPosition(t);
      o.transform().SetPosition(p);
      o.transform().SetEulerAngles({0, Hash(p.x, p.z) * 360, 0});
      // Between 0.85 and 1.15 of the prototype's size. The swapped arguments keep the size from
      // following the yaw.
      float s = 0.85f + 0.3f * Hash(p.z, p.x);
      o.transform().SetLocalScale(Vec3(s));
      auto& r = o.AddComponent<MeshRenderer>(meshes[t.prototypeIndex], std::vector{bark, leaves[t.prototypeIndex]});
      r.lods = {far[t.prototypeIndex]};
      r.lodDistance = 70;
      r.isStatic = true;
    }
  }

  void Ladders() {
    Transform* ladders = visuals_->transform().parent()->Find("Ladders");
    if (!ladders || map_.ladders.empty()) return;
    auto metal = SurfaceMaterial("metal");
    for (size_t i = 0; i < map_.ladders.size() && i < static_cast<size_t>(ladders->childCount()); ++i) {
      // Two rails and rungs every 0.3 m, in the unit volume the object's scale stretches.
      const Vec3 size = map_.ladders[i].size;
      MeshData m;
      // 6 cm as a fraction of the ladder's width, since the object's scale stretches it back: 0.12
      // for a ladder 0.5 m wide. The cap of 0.2 keeps the rails apart on narrow ones, and the
      // floor of 0.01 avoids dividing by zero.
      const float railW = std::min(0.06f / std::max(size.x, 0.01f), 0.2f);
      for (float x : {-0.5f + railW * 0.5f, 0.5f - railW * 0.5f})
        m.Append(Primitives::Box({railW, 1, 0.3f}), glm::translate(Mat4(1), Vec3(x, 0, 0)));
      // At least one rung, centred in equal sections: a 1 m ladder gets 3, at -1/3, 0 and 1/3 of
      // its height.
      const int rungs = std::max(1, static_cast<int>(size.y / 0.3f));
      for (int k = 0; k < rungs; ++k)
        m.Append(Primitives::Box({1, 0.035f / std::max(size.y, 0.01f), 0.2f}),
                 glm::translate(Mat4(1), Vec3(0, -0.5f + (k + 0.5f) / rungs, 0)));
      GameObject& o = ladders->GetChild(static_cast<int>(i))->gameObject();
      o.AddComponent<MeshRenderer>(Mesh::Make(m), std::vector{metal}).isStatic = true;
    }
  }

  void Hmgs() {
    Transform* hmgs = visuals_->transform().parent()->Find("HMGs");
    if (!hmgs) return;
    auto metal = SurfaceMaterial("metal");
    auto dark = Material::Make("HmgMetal", {0.14f, 0.15f, 0.14f, 1});
    dark->specular = 0.4f;
    MeshPtr gun = Mesh::Make(GunModel::Build(GunShape::MachineGun));
    MeshData tripod;
    for (int k = 0; k < 3; ++k) {
      Mat4 m = glm::rotate(Mat4(1), glm::radians(k * 120.0f), Vec3(0, 1, 0)) *
               glm::translate(Mat4(1), Vec3(0, 0.45f, 0.18f)) * glm::rotate(Mat4(1), glm::radians(25.0f), Vec3(1, 0, 0));
      tripod.Append(Primitives::Cylinder(0.025f, 0.95f, 5), m);
    }
    MeshPtr stand = Mesh::Make(tripod);
    for (Transform* h : hmgs->children()) {
      h->gameObject().AddComponent<MeshRenderer>(stand, std::vector{metal});
      // A mount without a "Gun" child gets the stand alone. The model goes on its own child
      // object, so its offset and scale leave "Gun" unchanged while it still turns with it.
      if (Transform* g = h->Find("Gun")) {
        GameObject& model = Object("Model", g->gameObject());
        model.transform().SetLocalPosition({0, 1.0f, 0});
        model.transform().SetLocalScale(Vec3(1.6f));
        model.AddComponent<MeshRenderer>(gun, std::vector{dark, dark});
      }
    }
  }

 private:
  World& world_;
  const MapDefinition& map_;
  GameObject* visuals_;
  // Surface materials by name, filled by SurfaceMaterial on first use.
  std::map<std::string, MaterialPtr> materials_;
};

}  // namespace

Vec4 MapVisuals::GroundColour(const Vec3& base, const Vec3& p, const Vec3& n, float shore) {
  // 0 on flat ground and 1 on a vertical face; a slope of 45 degrees gives about 0.29.
  const float steep = 1 - n.y;
  Vec3 c = base;
  // Rock on slopes, darker dirt on moderate slopes, sand by the water.
  const Vec3 rock = base * 0.45f + Vec3(0.3f, 0.28f, 0.26f);
  // The order matters, as each mix covers the one before: rock replaces dirt on steep ground, and
  // sand covers both near the water.
  c = glm::mix(c, base * 0.8f, Smooth(0.06f, 0.2f, steep));
  c = glm::mix(c, rock, Smooth(0.22f, 0.45f, steep));
  // The reversed limits make sand fade in downwards: none from 2 m above the shore, full from 0.5
  // m above it and on down under water.
  c = glm::mix(c, Vec3(0.78f, 0.72f, 0.55f), Smooth(2.0f, 0.5f, p.y - shore));
  // Patches so a wide flat ground is not one flat colour.
  float patch = std::sin(p.x * 0.045f) * std::sin(p.z * 0.05f) + 0.5f * std::sin(p.x * 0.13f + p.z * 0.11f);
  // patch lies within plus or minus 1.5, so the factor stays between about 0.8 and 1.06; the clamp
  // below catches bright colours pushed past 1.
  c *= 0.93f + 0.07f * patch + 0.05f * (Hash(p.x, p.z) - 0.5f);
  return Vec4(glm::clamp(c, Vec3(0), Vec3(1)), 1);
}

void MapVisuals::Build(World& world, GameObject& mapRoot, const content::MapDefinition& map) {
  World::CreationScope scope(world);
  Builder b(world, mapRoot, map);
  b.Terrain();
  b.Boxes();
  b.Water();
  b.Trees();
  b.Ladders();
  b.Hmgs();
}

// Reuses the settings, the "Sun" object and its light when they exist, so it can be called again
// to change the look without adding a second sun.
void MapVisuals::ApplyLook(World& world, const content::MapLook& look) {
  RenderSettings* s = world.Get<RenderSettings>();
  if (!s) s = &world.Emplace<RenderSettings>();
  // The sky meets the fog at the horizon, so far ground fades into the sky.
  s->skyHorizon = look.fogColour;
  s->skyZenith = glm::mix(look.skyColour, look.skyColour * Vec3(0.55f, 0.7f, 1.0f), 0.6f);
  s->groundColour = look.fogColour;
  s->fogColour = look.fogColour;
  s->fogStart = look.fogStart;
  s->fogEnd = look.fogEnd;
  s->ambientSky = look.ambientColour * 1.05f + look.skyColour * 0.08f;
  s->ambientGround = look.ambientColour * 0.6f;
  GameObject* sun = world.Find("Sun");
  if (!sun) sun = &world.CreateObject("Sun");
  Light* light = sun->GetComponent<Light>();
  if (!light) light = &sun->AddComponent<Light>();
  light->colour = look.sunColour;
  // A sun almost straight overhead would be parallel to the usual up vector and leave the roll
  // undefined, so forward serves as up for a direction such as (0, -1, 0).
  sun->transform().SetRotation(math::LookRotation(math::Normalized(look.sunDirection),
                                                  std::fabs(look.sunDirection.y) > 0.99f ? math::kForward : math::kUp));
}

}  // namespace engine::render
