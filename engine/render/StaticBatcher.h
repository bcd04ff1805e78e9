#pragma once
// Merges static mesh renderers that share a material and layer into one
// mesh per cell of a grid over the ground (and their first coarse meshes
// into a far version), so a map of many boxes draws in a
// few calls while cells off screen are still culled. A batch dissolves (its
// renderers draw on their own again) once any of them is disabled, made
// inactive or destroyed.
#include <vector>

#include "engine/core/Handle.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {
class World;
}

namespace engine::render {

class MeshRenderer;

struct StaticBatch {
  MeshPtr mesh;
  MeshPtr lod;              // the sources' first coarse meshes merged, drawn beyond lodDistance
  float lodDistance = 0;
  MaterialPtr material;
  int layer = 0;
  bool castShadows = true;
  std::vector<Handle<MeshRenderer>> sources;
  bool valid = true;
};

class StaticBatcher {
 public:
  explicit StaticBatcher(float cellSize = 48) : cellSize_(cellSize) {}
  // Batches every active, enabled static renderer of the world not yet batched.
  // Returns the number of batches made.
  int Build(World& world);
  void Clear();
  // Drops batches whose renderers changed; call once per frame.
  void Validate();
  const std::vector<StaticBatch>& batches() const { return batches_; }

 private:
  float cellSize_;
  std::vector<StaticBatch> batches_;
};

}  // namespace engine::render
