/*
 * Bakes static renderers into merged world-space meshes and undoes that when a source drops out.
 * Build sorts renderer slots into groups and makes a StaticBatch of each; Validate and Clear
 * remove batches again. The batched flag on each renderer is the shared state: Build sets it and
 * skips renderers that have it, and the other two reset it, so a released renderer can be picked
 * up by a later Build.
 */
#include "engine/render/StaticBatcher.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

namespace engine::render {

namespace {

// The triangles of one slot (all of them for a mesh without submeshes).
MeshData Slot(const MeshData& src, size_t s) {
  MeshData part;
  part.vertices = src.vertices;
  if (src.submeshes.empty()) {
    part.indices = src.indices;
  } else if (s < src.submeshes.size()) {
    // A slot the mesh does not have yields no indices, so a coarse mesh with fewer slots adds no
    // triangles for it.
    const Submesh& sm = src.submeshes[s];
    part.indices.assign(src.indices.begin() + sm.firstIndex, src.indices.begin() + sm.firstIndex + sm.indexCount);
  }
  return part;
}

}  // namespace

int StaticBatcher::Build(World& world) {
  using Key = std::tuple<const Material*, int, bool, int, int, float>;
  struct Group {
    MaterialPtr material;
    MeshData data, coarse;
    float lodDistance = 0;
    std::vector<Handle<MeshRenderer>> sources;
    int layer;
    bool castShadows;
  };
  std::map<Key, Group> groups;
  for (MeshRenderer* r : world.FindComponents<MeshRenderer>()) {
    if (!r->isStatic || r->batched || !r->enabled() || !r->mesh) continue;
    const bool lod = !r->lods.empty() && r->lodDistance > 0 && r->lods[0];
    const MeshData& src = r->mesh->data();
    // Positions are baked with this matrix, so a source that moves later is not followed by its
    // batch.
    const Mat4 m = r->transform().localToWorldMatrix();
    Vec3 c = r->worldBounds().center();
    // The centre alone picks the cell. Floor keeps negative cells apart: with size 48, x = -10
    // gives -1, where a plain cast would give 0 and merge it with x = 10.
    int cx = static_cast<int>(std::floor(c.x / cellSize_)), cz = static_cast<int>(std::floor(c.z / cellSize_));
    const int layer = r->gameObject().layer();
    const size_t slots = src.submeshes.empty() ? 1 : src.submeshes.size();
    bool any = false;
    for (size_t s = 0; s < slots; ++s) {
      const MaterialPtr& mat = r->MaterialAt(static_cast<int>(s));
      if (!mat) continue;
      // The switch distance is part of the key because a merged mesh can change to its coarse
      // version at one distance only.
      Group& g = groups[Key{mat.get(), layer, r->castShadows, cx, cz, lod ? r->lodDistance : 0.0f}];
      g.material = mat;
      g.lodDistance = lod ? r->lodDistance : 0;
      g.layer = layer;
      g.castShadows = r->castShadows;
      g.data.Append(Slot(src, s), m);
      if (lod) g.coarse.Append(Slot(r->lods[0]->data(), s), m);
      // A renderer's slots are handled one after another, so comparing with the last source is
      // enough to avoid duplicates.
      if (g.sources.empty() || g.sources.back().get() != r) g.sources.emplace_back(r);
      any = true;
    }
    if (any) r->batched = true;
  }
  int made = 0;
  for (auto& [key, g] : groups) {
    StaticBatch b;
    b.mesh = Mesh::Make(g.data);
    if (g.lodDistance > 0) {
      b.lod = Mesh::Make(g.coarse);
      b.lodDistance = g.lodDistance;
    }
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
  // Handles of destroyed renderers give null and are passed over.
  for (StaticBatch& b : batches_)
    for (auto& h : b.sources)
      if (MeshRenderer* r = h.get()) r->batched = false;
  batches_.clear();
}

void StaticBatcher::Validate() {
  // A renderer spread over several batches (one per material) leaves all of
  // them, or one slot would be drawn twice.
  std::vector<const MeshRenderer*> leaving;
  // Repeats until a pass finds nothing. If a crate is in batches A and B and another member of A
  // is disabled, A frees the crate, which dissolves B, whose members may in turn affect more
  // batches. Each repeat invalidates at least one batch, so it ends.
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
  // Removal waits until here because the loops above hold references into the vector.
  std::erase_if(batches_, [](const StaticBatch& b) { return !b.valid; });
}

}  // namespace engine::render
