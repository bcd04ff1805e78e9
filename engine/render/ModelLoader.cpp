/*
 * Turns a glTF file into one MeshData with a material per submesh. Load parses the file, picks the
 * root nodes and passes them to a Converter, which walks the node tree, multiplies transforms on
 * the way down and appends each triangle primitive to a shared result. Vertex and index data are
 * read through AccessorReader, which compares an accessor's range with its buffer on construction.
 * The first error ends the walk, and Load then returns nothing and puts the reason in error.
 * Without TARNOVA_HAVE_TINYGLTF, stubs that report the missing support take the place of all this.
 */
#include "engine/render/ModelLoader.h"

#ifdef TARNOVA_HAVE_TINYGLTF
#include <tiny_gltf.h>

#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#endif

namespace engine::render {

#ifndef TARNOVA_HAVE_TINYGLTF

bool ModelLoader::Available() { return false; }

std::optional<LoadedModel> ModelLoader::Load(const std::string& path, std::string* error, bool) {
  if (error) *error = "cannot load " + path + ": built without model file support";
  return std::nullopt;
}

#else

namespace {

// Reads element i of an accessor as up to 4 floats (or integers, converted),
// checking that it lies inside its buffer.
class AccessorReader {
 public:
  // Each early return leaves ok_ false, so callers must ask ok() before Get. An index of -1 is a
  // valid way to say that there is no such accessor.
  AccessorReader(const tinygltf::Model& m, int index) {
    if (index < 0 || index >= static_cast<int>(m.accessors.size())) return;
    const tinygltf::Accessor& a = m.accessors[index];
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size())) return;
    const tinygltf::BufferView& v = m.bufferViews[a.bufferView];
    if (v.buffer < 0 || v.buffer >= static_cast<int>(m.buffers.size())) return;
    const auto& data = m.buffers[v.buffer].data;
    components_ = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    size_ = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    if (components_ <= 0 || size_ <= 0) return;
    type_ = a.componentType;
    // A stride of 0 stands for tightly packed elements: three floats each give 3 * 4 = 12 bytes.
    stride_ = v.byteStride ? v.byteStride : static_cast<size_t>(components_ * size_);
    count_ = a.count;
    const size_t start = v.byteOffset + a.byteOffset;
    // The last element needs only its own bytes, not a whole stride: 10 elements of 12 bytes at
    // stride 32 need 9 * 32 + 12 = 300 bytes.
    const size_t need = count_ == 0 ? 0 : (count_ - 1) * stride_ + components_ * size_;
    // The start is compared first so that the subtraction after it cannot wrap below zero.
    if (start > data.size() || need > data.size() - start || v.byteOffset + v.byteLength > data.size()) {
      count_ = 0;
      return;
    }
    base_ = data.data() + start;
    ok_ = true;
  }
  bool ok() const { return ok_; }
  size_t count() const { return count_; }
  int components() const { return components_; }
  // Does no range checks: i must be below count() and c below components(). The result is a double
  // because a float cannot hold every 32-bit index; 16777217 would come back as 16777216.
  double Get(size_t i, int c) const {
    const unsigned char* p = base_ + i * stride_ + c * size_;
    switch (type_) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float f;
        // Copied bytewise, since the address need not be aligned for the type.
        std::memcpy(&f, p, 4);
        return f;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        uint32_t u;
        std::memcpy(&u, p, 4);
        return u;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t u;
        std::memcpy(&u, p, 2);
        return u;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return *p;
      default: return 0;
    }
  }

 private:
  const unsigned char* base_ = nullptr;
  size_t stride_ = 0, count_ = 0;
  int components_ = 0, size_ = 0, type_ = 0;
  bool ok_ = false;
};

// A full matrix wins over separate parts. glTF and glm both store columns first, so the 16 numbers
// are copied in order. Otherwise the parts multiply to translation * rotation * scale, which
// scales a point first and moves it last; a missing part changes nothing.
Mat4 NodeMatrix(const tinygltf::Node& n) {
  if (n.matrix.size() == 16) {
    Mat4 m;
    for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(n.matrix[i]);
    return m;
  }
  Mat4 m(1);
  if (n.translation.size() == 3)
    m = glm::translate(m, Vec3(n.translation[0], n.translation[1], n.translation[2]));
  // The file stores x, y, z, w, while the constructor takes w first, hence element 3 leads.
  if (n.rotation.size() == 4)
    m *= glm::mat4_cast(Quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                             static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
  if (n.scale.size() == 3) m = glm::scale(m, Vec3(n.scale[0], n.scale[1], n.scale[2]));
  return m;
}

// Keeps a reference to the model, which must outlive it. After a failed Node call the result may
// hold part of the mesh, and Load discards it.
class Converter {
 public:
  Converter(const tinygltf::Model& m, bool textures) : model_(m), textures_(textures) {}

  // Goes depth first, adding a node's own mesh before its children. The depth limit turns a cycle
  // among the nodes into an error instead of endless recursion: roots start at 0, and a node at
  // depth 65 is refused.
  bool Node(int index, const Mat4& parent, int depth, std::string* error) {
    if (index < 0 || index >= static_cast<int>(model_.nodes.size()) || depth > 64) {
      if (error) *error = "bad node reference";
      return false;
    }
    const tinygltf::Node& n = model_.nodes[index];
    const Mat4 m = parent * NodeMatrix(n);
    if (n.mesh >= 0) {
      if (n.mesh >= static_cast<int>(model_.meshes.size())) {
        if (error) *error = "bad mesh reference";
        return false;
      }
      for (const tinygltf::Primitive& p : model_.meshes[n.mesh].primitives)
        if (!Primitive(p, m, error)) return false;
    }
    for (int c : n.children)
      if (!Node(c, m, depth + 1, error)) return false;
    return true;
  }

  LoadedModel result;

 private:
  bool Primitive(const tinygltf::Primitive& p, const Mat4& m, std::string* error) {
    // Skipped primitives return before a submesh is opened or a material pushed, which keeps the
    // two lists in step.
    if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) return true;  // lines and points are skipped
    auto pos = p.attributes.find("POSITION");
    if (pos == p.attributes.end()) return true;
    AccessorReader positions(model_, pos->second);
    if (!positions.ok() || positions.components() < 3) {
      if (error) *error = "positions lie outside their buffer";
      return false;
    }
    // A missing attribute gives a reader that is not ok; the loop below then leaves the vertex its
    // default normal or texture coordinate.
    auto optional = [&](const char* name) {
      auto it = p.attributes.find(name);
      return AccessorReader(model_, it == p.attributes.end() ? -1 : it->second);
    };
    AccessorReader normals = optional("NORMAL"), uvs = optional("TEXCOORD_0");
    // glTF is right-handed; mirroring x gives this engine's left-handed frame.
    const Mat4 flip = glm::scale(Mat4(1), Vec3(-1, 1, 1)) * m;
    // Derived from the mirrored matrix, so normals are mirrored together with the positions.
    const glm::mat3 nflip = glm::transpose(glm::inverse(glm::mat3(flip)));
    MeshData& mesh = result.mesh;
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (size_t i = 0; i < positions.count(); ++i) {
      Vertex v;
      v.position = Vec3(flip * Vec4(positions.Get(i, 0), positions.Get(i, 1), positions.Get(i, 2), 1));
      if (normals.ok() && i < normals.count() && normals.components() >= 3)
        v.normal = glm::normalize(nflip * Vec3(normals.Get(i, 0), normals.Get(i, 1), normals.Get(i, 2)));
      if (uvs.ok() && i < uvs.count() && uvs.components() >= 2)
        v.uv = Vec2(uvs.Get(i, 0), 1 - uvs.Get(i, 1));  // glTF's v runs down the picture
      mesh.vertices.push_back(v);
    }
    // Opened even if no triangle follows, because a material is pushed below in any case and slot
    // numbers must match.
    mesh.BeginSubmesh();
    std::vector<std::uint32_t> idx;
    if (p.indices >= 0) {
      AccessorReader ind(model_, p.indices);
      if (!ind.ok()) {
        if (error) *error = "indices lie outside their buffer";
        return false;
      }
      for (size_t i = 0; i < ind.count(); ++i) idx.push_back(static_cast<std::uint32_t>(ind.Get(i, 0)));
    } else {
      // Without an index list the vertices themselves form triangles, three at a time in stored
      // order.
      for (size_t i = 0; i < positions.count(); ++i) idx.push_back(static_cast<std::uint32_t>(i));
    }
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
      // Compared with this primitive's own vertex count, before base is added. In a primitive of
      // 24 vertices, index 30 would otherwise reach into the next primitive's vertices or past the
      // array.
      if (idx[i] >= positions.count() || idx[i + 1] >= positions.count() || idx[i + 2] >= positions.count()) {
        if (error) *error = "an index points past the vertices";
        return false;
      }
      // The mirror turned the winding; swapping two corners restores it.
      mesh.AddTriangle(base + idx[i], base + idx[i + 2], base + idx[i + 1]);
    }
    result.materials.push_back(MaterialFor(p.material));
    return true;
  }

  // A primitive without a valid material gets a light grey one, so each submesh still has its
  // entry.
  MaterialPtr MaterialFor(int index) {
    if (index < 0 || index >= static_cast<int>(model_.materials.size())) return Material::Make("default", Vec4(0.8f));
    const auto& g = model_.materials[index];
    const auto& f = g.pbrMetallicRoughness.baseColorFactor;
    auto mat = Material::Make(g.name, f.size() == 4 ? Vec4(f[0], f[1], f[2], f[3]) : Vec4(1));
    mat->transparent = g.alphaMode == "BLEND";
    mat->doubleSided = g.doubleSided;
    // Rough surfaces lose their highlight: roughness 1 gives 0, 0.2 gives 0.4 and 0 gives the
    // largest value, 0.5.
    mat->specular = static_cast<float>(0.5 * (1 - g.pbrMetallicRoughness.roughnessFactor));
    const int t = g.pbrMetallicRoughness.baseColorTexture.index;
    // The material names a texture, which in turn names an image, so both indices are checked in
    // turn.
    if (textures_ && t >= 0 && t < static_cast<int>(model_.textures.size())) {
      const int s = model_.textures[t].source;
      if (s >= 0 && s < static_cast<int>(model_.images.size())) {
        const tinygltf::Image& im = model_.images[s];
        // Only four-channel, 8-bit images of the expected byte count are copied, for example 16
        // bytes for 2 by 2 pixels. With others the material keeps its plain colour.
        if (im.component == 4 && im.bits == 8 && im.width > 0 && im.height > 0 &&
            im.image.size() == static_cast<size_t>(im.width) * im.height * 4) {
          Image img(im.width, im.height);
          std::memcpy(img.pixels().data(), im.image.data(), im.image.size());
          mat->texture = std::make_shared<Texture>(img);
        }
      }
    }
    return mat;
  }

  const tinygltf::Model& model_;
  bool textures_;
};

}  // namespace

bool ModelLoader::Available() { return true; }

std::optional<LoadedModel> ModelLoader::Load(const std::string& path, std::string* error, bool loadTextures) {
  tinygltf::TinyGLTF loader;
  tinygltf::Model model;
  std::string err, warn;
  // The length test must come first, as size() - 4 would wrap for shorter paths. The match is
  // case-sensitive; names with other endings are read as text glTF.
  const bool binary = path.size() > 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
  const bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, path)
                         : loader.LoadASCIIFromFile(&model, &err, &warn, path);
  if (!ok) {
    if (error) *error = "cannot load " + path + ": " + (err.empty() ? "unreadable" : err);
    return std::nullopt;
  }
  Converter c(model, loadTextures);
  std::vector<int> roots;
  // A default scene that is unset or out of range falls back to the first scene.
  if (!model.scenes.empty()) {
    const int s = model.defaultScene >= 0 && model.defaultScene < static_cast<int>(model.scenes.size()) ? model.defaultScene : 0;
    roots = model.scenes[s].nodes;
  } else {
    for (int i = 0; i < static_cast<int>(model.nodes.size()); ++i) roots.push_back(i);
  }
  std::string why;
  for (int r : roots)
    if (!c.Node(r, Mat4(1), 0, &why)) {
      if (error) *error = "cannot load " + path + ": " + why;
      return std::nullopt;
    }
  // Catches files that parse well but hold just lines, points or empty nodes, so callers never get
  // a model without triangles.
  if (c.result.mesh.indices.empty()) {
    if (error) *error = "cannot load " + path + ": no triangles";
    return std::nullopt;
  }
  // The move is needed because a member of a local object is not moved implicitly on return; the
  // whole mesh would be copied.
  return std::move(c.result);
}

#endif

}  // namespace engine::render
