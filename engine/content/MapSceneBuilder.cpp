/*
 * Builds the scene objects of a map under one root, group by group, and returns that root. The
 * Child helper makes every object below the root and copies its parent's layer, so a group's layer
 * is set before its children are made. Hooks run once their object is complete, onRoot after the
 * whole tree, and only then is the root switched on or off. The creation scope opened at the top
 * stays open until Build returns.
 */
#include "engine/content/MapSceneBuilder.h"

#include <string>

#include "engine/core/Layers.h"

namespace engine::content {
namespace {

GameObject& Child(World& world, GameObject& parent, std::string name, const Vec3& position = Vec3(0),
                  const Vec3& euler = Vec3(0), const Vec3& scale = Vec3(1)) {
  GameObject& o = world.CreateObject(std::move(name), &parent);
  o.SetLayer(parent.layer());
  o.transform().SetLocalPosition(position);
  o.transform().SetLocalEulerAngles(euler);
  o.transform().SetLocalScale(scale);
  return o;
}

int LayerOr(const std::string& name, int fallback) {
  const int i = Layers::Index(name);
  return i >= 0 ? i : fallback;
}

}  // namespace

GameObject& MapSceneBuilder::Build(World& world, const MapDefinition& map, bool active, const MapSceneHooks& hooks) {
  World::CreationScope scope(world);
  GameObject& root = world.CreateObject(map.id);

  GameObject& terrain = Child(world, root, "Terrain");
  GameObject& trees = Child(world, terrain, "Trees");
  trees.SetLayer(LayerOr("Ignore Raycast", 0));
  const auto& protos = map.terrain.treePrototypes;
  for (size_t p = 0; p < protos.size(); ++p) {
    int j = 0;
    for (const TerrainTree& t : map.terrain.trees) {
      // Going through the trees once per prototype keeps a separate count for each: trees with
      // indices 0, 1, 0 and templates Oak and Pine give Oak0, Oak1, Pine0. An index without a
      // prototype yields no object.
      if (t.prototypeIndex != static_cast<int>(p)) continue;
      Child(world, trees, protos[p].templateName + std::to_string(j++), map.terrain.TreeWorldPosition(t), Vec3(0),
            Vec3(0.35f, 1, 0.35f));
    }
  }

  // Unlike the other groups, this one exists only when there is something in it.
  if (!map.treeColliders.empty()) {
    GameObject& baked = Child(world, terrain, "TreeColliders");
    baked.SetLayer(LayerOr("Ignore Raycast", 0));
    for (const TreeCollider& c : map.treeColliders) Child(world, baked, c.name, c.position, Vec3(0), c.scale);
  }

  GameObject& geometry = Child(world, root, "Geometry");
  for (const StaticBox& b : map.boxes) {
    GameObject& o = Child(world, geometry, b.name, b.position, b.rotation, b.size);
    // Replaces the layer inherited from Geometry. Layer and tag are set before the hook, so it
    // sees their final values.
    o.SetLayer(LayerOr(b.layer, 0));
    o.SetTag(b.tag);
    if (hooks.onBox) hooks.onBox(o, b);
  }

  GameObject& water = Child(world, root, "Water");
  water.SetLayer(LayerOr("Water", 0));
  for (const WaterVolume& w : map.water) Child(world, water, w.name, w.position, Vec3(0), w.size);

  GameObject& ladders = Child(world, root, "Ladders");
  for (const LadderVolume& l : map.ladders) Child(world, ladders, l.name, l.position, l.rotation, l.size).SetTag("Ladder");

  GameObject& spawns = Child(world, root, "Spawnpoints");
  for (const SpawnPoint& s : map.spawnpoints) {
    GameObject& o = Child(world, spawns, s.name, s.position, Vec3(0), Vec3(s.area.x, 1, s.area.y));
    if (hooks.onSpawnpoint) hooks.onSpawnpoint(o, s);
  }

  GameObject& hmgs = Child(world, root, "HMGs");
  for (const HMGPlacement& h : map.hmgs) {
    GameObject& o = Child(world, hmgs, h.name, h.position, h.rotation);
    Child(world, o, "Gun");  // must stay the first child: it is hidden while manned
    // A child's position is relative to its mount, so the equip point turns with it.
    Child(world, o, "EquipPoint", h.equipPoint);
    if (hooks.onHmg) hooks.onHmg(o, h);
  }

  GameObject& vehicles = Child(world, root, "Vehicles");
  for (const VehiclePlacement& v : map.vehicles) {
    GameObject& o = Child(world, vehicles, v.name, v.position, v.rotation);
    if (hooks.onVehicle) hooks.onVehicle(o, v);
  }

  Child(world, root, "LobbyCameraAnchor", map.lobbyCameraPosition, map.lobbyCameraRotation);
  if (hooks.onRoot) hooks.onRoot(root);
  root.SetActive(active);
  return root;
}

}  // namespace engine::content
