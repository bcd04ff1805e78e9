#pragma once
// Model files (glTF 2.0, .gltf or .glb) as one mesh with a submesh and a
// material per primitive, node transforms applied. Files come from outside:
// every index and accessor is checked, and a bad file is an error, never a
// crash. Needs the optional TinyGLTF library; without it Load reports so.
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/MeshData.h"

namespace engine::render {

struct LoadedModel {
  MeshData mesh;
  std::vector<MaterialPtr> materials;  // one per submesh
};

class ModelLoader {
 public:
  static bool Available();
  // Textures are made on the current GL context; without one pass
  // loadTextures = false.
  static std::optional<LoadedModel> Load(const std::string& path, std::string* error, bool loadTextures = true);
};

}  // namespace engine::render
