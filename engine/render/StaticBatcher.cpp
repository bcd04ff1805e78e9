#include "engine/render/StaticBatcher.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

namespace engine::render {

int StaticBatcher::Build(World& world) {
  using Key = std::tuple<const Material*, int, bool, int, int>;
  struct Group {
    MaterialPtr material;
    MeshData data;
    std::vector<Handle<MeshRenderer>> sources;
    int layer;
    bool castShadows;
  };
  std::map<Key, Group> groups;
  for (MeshRenderer* r : world.FindComponents<MeshRenderer>()) {
    if (!r->isStatic || r->batched || !r->enabled() || !r->mesh || !r->lods.empty()) continue;
    const MeshData& src = r->mesh->data();
    const Mat4 m = r->transform().localToWorldMatrix();
    Vec3 c = r->worldBounds().center();
    int cx = static_cast<int>(std::floor(c.x / cellSize_)), cz = static_cast<int>(std::floor(c.z / cellSize_));
    const int layer = r->gameObject().layer();
    const size_t slots = src.submeshes.empty() ? 1 : src.submeshes.size();
    bool any = false;
    for (size_t s = 0; s < slots; ++s) {
      const MaterialPtr& mat = r->MaterialAt(static_cast<int>(s));
      if (!mat) continue;
      Group& g = groups[Key{mat.get(), layer, r->castShadows, cx, cz}];
      g.material = mat;
      g.layer = layer;
      g.castShadows = r->castShadows;
      // Only this slot's triangles, transformed into the world.
      MeshData part;
      part.vertices = src.vertices;
      if (src.submeshes.empty()) {
        part.indices = src.indices;
      } else {
        const Submesh& sm = src.submeshes[s];
        part.indices.assign(src.indices.begin() + sm.firstIndex, src.indices.begin() + sm.firstIndex + sm.indexCount);
      }
      g.data.Append(part, m);
      if (g.sources.empty() || g.sources.back().get() != r) g.sources.emplace_back(r);
      any = true;
    }
    if (any) r->batched = true;
  }
  int made = 0;
  for (auto& [key, g] : groups) {
    StaticBatch b;
    b.mesh = Mesh::Make(g.data);
    b.material = g.material;
    b.layer = g.layer;
    b.castShadows = g.castShadows;
    b.sources = std::move(g.sources);
    batches_.push_back(std::move(b));
    ++made;
  }
  return made;
}

void StaticBatcher::Clear() {
  for (StaticBatch& b : batches_)
    for (auto& h : b.sources)
      if (MeshRenderer* r = h.get()) r->batched = false;
  batches_.clear();
}

void StaticBatcher::Validate() {
  // A renderer spread over several batches (one per material) leaves all of
  // them, or one slot would be drawn twice.
  std::vector<const MeshRenderer*> leaving;
  bool changed = true;
  while (changed) {
    changed = false;
    for (StaticBatch& b : batches_) {
      if (!b.valid) continue;
      for (auto& h : b.sources) {
        MeshRenderer* r = h.get();
        bool gone = !r || !r->isActiveAndEnabled() ||
                    std::find(leaving.begin(), leaving.end(), r) != leaving.end();
        if (!gone) continue;
        b.valid = false;
        changed = true;
        for (auto& o : b.sources)
          if (MeshRenderer* other = o.get()) {
            other->batched = false;
            leaving.push_back(other);
          }
        break;
      }
    }
  }
  std::erase_if(batches_, [](const StaticBatch& b) { return !b.valid; });
}

}  // namespace engine::render
