#pragma once
// Tree models by template name (PalmTree, DeadTree, OakTree, JungleTree,
// Bush; anything else becomes a conifer), standing on the origin, scaled to
// a height. Submesh 0 is bark, 1 is leaves.
#include <string_view>

#include "engine/render/MeshData.h"

namespace engine::render {

class TreeMeshes {
 public:
  // coarse: a far version of a few dozen triangles with the same outline.
  static MeshData Build(std::string_view templateName, float height, float trunkRadius, bool coarse = false);
};

}  // namespace engine::render
