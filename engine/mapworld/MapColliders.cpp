#include "engine/mapworld/MapColliders.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/HeightfieldCollider.h"

namespace engine {
namespace {

std::shared_ptr<HeightGrid> GridOf(const content::Heightfield& f) {
  auto g = std::make_shared<HeightGrid>();
  g->samplesX = g->samplesZ = f.resolution;
  g->cellSizeX = f.spacingX();
  g->cellSizeZ = f.spacingZ();
  g->heights = f.heights;  // the same row-major (z) layout
  return g;
}

// A static trunk capsule standing on the tree object's origin; the object's
// scale narrows the primitive, so the sizes are divided by it.
void AddTrunk(Transform& tree, float radius, float height) {
  const Vec3 s = tree.localScale();
  auto& cap = tree.gameObject().AddComponent<CapsuleCollider>();
  cap.isStatic = true;
  cap.radius = radius / std::max(std::max(s.x, s.z), 1e-3f);
  cap.height = height / std::max(s.y, 1e-3f);
  cap.center = Vec3(0, cap.height * 0.5f, 0);
}

int StaticBoxes(Transform* parent, bool trigger) {
  if (!parent) return 0;
  int n = 0;
  for (Transform* child : parent->children()) {
    // The object's scale carries the box size.
    auto& box = child->gameObject().AddComponent<BoxCollider>();
    box.isStatic = true;
    box.isTrigger = trigger;
    ++n;
  }
  return n;
}

}  // namespace

int MapColliders::Attach(GameObject& root, const content::MapDefinition& map) {
  int n = 0;
  Transform* terrain = root.transform().Find("Terrain");
  if (terrain && !map.terrain.heightfield.empty()) {
    GameObject& t = terrain->gameObject();
    auto& hf = t.AddComponent<HeightfieldCollider>();
    hf.grid = GridOf(map.terrain.heightfield);
    hf.center = t.transform().InverseTransformPoint(map.terrain.heightfield.origin);  // where sample (0, 0) lies
    ++n;
  }
  n += StaticBoxes(root.transform().Find("Geometry"), false);
  n += StaticBoxes(root.transform().Find("Water"), true);
  n += StaticBoxes(root.transform().Find("Ladders"), false);

  // Baked trunk capsules, else one made for each tree of the terrain.
  Transform* baked = root.transform().Find("Terrain/TreeColliders");
  if (baked && baked->childCount() == static_cast<int>(map.treeColliders.size())) {
    for (int i = 0; i < baked->childCount(); ++i) {
      const content::TreeCollider& c = map.treeColliders[static_cast<size_t>(i)];
      AddTrunk(*baked->GetChild(i), c.radius, c.height);
      ++n;
    }
  } else if (Transform* trees = root.transform().Find("Terrain/Trees")) {
    for (Transform* tree : trees->children()) {
      // Children are named after their prototype's template followed by a number.
      const content::TreePrototype* proto = nullptr;
      for (const auto& p : map.terrain.treePrototypes)
        if (tree->gameObject().name().rfind(p.templateName, 0) == 0 &&
            (!proto || p.templateName.size() > proto->templateName.size()))
          proto = &p;
      AddTrunk(*tree, proto ? proto->radius : 0.35f, proto ? proto->height : 8.0f);
      ++n;
    }
  }
  if (n == 0) Log::Warning("map '" + map.id + "' has no collision geometry");
  return n;
}

}  // namespace engine
