/*
 * Chooses material, bounds and detail level for a renderer, with fallbacks where slots or levels
 * run out.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Transform.h"

namespace engine::render {

const MaterialPtr& MeshRenderer::MaterialAt(int slot) const {
  static const MaterialPtr kNone;
  if (materials.empty()) return kNone;
  if (slot < 0) slot = 0;
  return materials[std::min<size_t>(static_cast<size_t>(slot), materials.size() - 1)];
}

void MeshRenderer::SetMaterial(int slot, MaterialPtr m) {
  if (slot < 0) return;
  // Slots in between take the material they fell back to so far: with one material, setting slot 3
  // copies it to 1 and 2.
  if (materials.size() <= static_cast<size_t>(slot)) materials.resize(slot + 1, MaterialAt(slot));
  materials[slot] = std::move(m);
}

Bounds MeshRenderer::worldBounds() const {
  if (!mesh) return {};
  return mesh->bounds().Transformed(transform().localToWorldMatrix());
}

const Mesh* MeshRenderer::MeshFor(float distance) const {
  if (lods.empty() || lodDistance <= 0) return mesh.get();
  // With lodDistance 50, a distance of 49 gives the full mesh and 120 gives lods[1].
  int level = static_cast<int>(distance / lodDistance);
  if (level <= 0) return mesh.get();
  return lods[std::min<size_t>(static_cast<size_t>(level - 1), lods.size() - 1)].get();
}

}  // namespace engine::render
