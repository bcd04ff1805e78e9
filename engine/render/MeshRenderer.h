#pragma once
// Draws a mesh at its object's transform, one material per submesh slot
// (extra slots reuse the last material). Disabling the component or its
// object hides it. Static renderers may be merged into batches by the
// Renderer; they must then neither move nor change materials.
#include <limits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine::render {

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(MeshPtr m, std::vector<MaterialPtr> mats) : mesh(std::move(m)), materials(std::move(mats)) {}

  MeshPtr mesh;
  std::vector<MaterialPtr> materials;
  // Coarser meshes used beyond lodDistance, 2 * lodDistance, ... from the camera.
  std::vector<MeshPtr> lods;
  float lodDistance = 0;
  // Drawn only while the camera is at least drawFrom and less than drawTo
  // away (a detailed model near, one merged mesh far).
  float drawFrom = 0;
  float drawTo = std::numeric_limits<float>::infinity();
  bool castShadows = true;
  bool isStatic = false;

  const MaterialPtr& MaterialAt(int slot) const;
  void SetMaterial(int slot, MaterialPtr m);
  Bounds worldBounds() const;
  // The mesh to draw at a distance from the camera.
  const Mesh* MeshFor(float distance) const;

  // Set while the renderer is drawn through a static batch.
  bool batched = false;
};

}  // namespace engine::render
