/*
 * Writes small glTF files to a temporary folder and loads them back, checking geometry, material,
 * node transform and error reporting. QuadFile packs the vertex and index bytes, embeds them
 * through Base64 as a data URI and returns the path, so no separate binary file is needed. Both
 * tests skip themselves when the loader is not available.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "engine/render/ModelLoader.h"
#include "tests/support/TestPaths.h"

using namespace engine;
using namespace engine::render;

namespace {

std::string Base64(const std::string& in) {
  static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    // Three bytes make 24 bits, cut into four 6-bit indices into k. The unsigned char casts keep
    // bytes of 0x80 and up from sign-extending over their neighbours.
    unsigned v = (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8 | (unsigned char)in[i + 2];
    out += {k[v >> 18], k[(v >> 12) & 63], k[(v >> 6) & 63], k[v & 63]};
  }
  if (i + 1 == in.size()) {
    // One byte left over: "M" is 0x4D, giving indices 19 and 16, so "TQ==". The padding keeps the
    // length a multiple of four.
    unsigned v = (unsigned char)in[i] << 16;
    out += {k[v >> 18], k[(v >> 12) & 63], '=', '='};
  } else if (i + 2 == in.size()) {
    unsigned v = (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8;
    out += {k[v >> 18], k[(v >> 12) & 63], k[(v >> 6) & 63], '='};
  }
  return out;
}

// A unit quad in the XY plane at x = 2..3 (glTF frame), red, indexed; the
// position accessor's count can be inflated to point past the buffer.
std::string QuadFile(const std::string& dir, int positionCount) {
  // 12 floats are 48 bytes and 6 shorts are 12; the JSON below states 48, 12 and 60 as literals,
  // so a change to the size of either array must be repeated there.
  const float pos[12] = {2, 0, 0, 3, 0, 0, 3, 1, 0, 2, 1, 0};
  const unsigned short idx[6] = {0, 1, 2, 0, 2, 3};
  std::string bin(sizeof pos + sizeof idx, '\0');
  std::memcpy(bin.data(), pos, sizeof pos);
  std::memcpy(bin.data() + sizeof pos, idx, sizeof idx);
  const std::string json = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],
    "nodes":[{"mesh":0,"translation":[0,5,0]}],
    "meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1,"material":0}]}],
    "materials":[{"name":"red","pbrMetallicRoughness":{"baseColorFactor":[1,0,0,1]}}],
    "buffers":[{"byteLength":60,"uri":"data:application/octet-stream;base64,)" + Base64(bin) + R"("}],
    "bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":48},{"buffer":0,"byteOffset":48,"byteLength":12}],
    "accessors":[{"bufferView":0,"componentType":5126,"count":)" + std::to_string(positionCount) +
                           R"(,"type":"VEC3","min":[2,0,0],"max":[3,1,0]},
                 {"bufferView":1,"componentType":5123,"count":6,"type":"SCALAR"}]})";
  const std::string path = dir + "/quad" + std::to_string(positionCount) + ".gltf";
  // The temporary stream closes at the end of this statement, so the file is complete before a
  // loader opens it.
  std::ofstream(path) << json;
  return path;
}

}  // namespace

TEST(ModelLoaderTest, LoadsMeshMaterialAndNodeTransformIntoThisEnginesFrame) {
  if (!ModelLoader::Available()) GTEST_SKIP() << "built without model file support";
  const std::string dir = testsupport::MakeTempDir("gltf");
  std::string error;
  auto model = ModelLoader::Load(QuadFile(dir, 4), &error, false);
  ASSERT_TRUE(model) << error;
  EXPECT_EQ(model->mesh.triangleCount(), 2);
  ASSERT_EQ(model->materials.size(), 1u);
  EXPECT_EQ(model->materials[0]->colour, Vec4(1, 0, 0, 1));
  const Bounds b = model->mesh.ComputeBounds();
  EXPECT_FLOAT_EQ(b.min.x, -3);  // mirrored: glTF's +x is this engine's left
  EXPECT_FLOAT_EQ(b.max.x, -2);
  EXPECT_FLOAT_EQ(b.min.y, 5);  // the node's translation
  // The winding still faces the quad's normal after the mirror (+z in glTF).
  const auto& v = model->mesh.vertices;
  const auto& i = model->mesh.indices;
  // Negating x alone would turn the first triangle's normal round: (-1,0,0) x (-1,1,0) is
  // (0,0,-1). A positive z shows that the winding was reversed as well.
  Vec3 n = glm::cross(v[i[1]].position - v[i[0]].position, v[i[2]].position - v[i[0]].position);
  EXPECT_GT(n.z, 0);
}

TEST(ModelLoaderTest, BrokenFilesAreErrors) {
  if (!ModelLoader::Available()) GTEST_SKIP() << "built without model file support";
  const std::string dir = testsupport::MakeTempDir("gltf");
  std::string error;
  // 4000 positions of 12 bytes need 48000 bytes where the view holds 48.
  EXPECT_FALSE(ModelLoader::Load(QuadFile(dir, 4000), &error, false));  // accessor past its buffer
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(ModelLoader::Load(dir + "/missing.gltf", &error, false));
  std::ofstream(dir + "/junk.gltf") << "{not json";
  EXPECT_FALSE(ModelLoader::Load(dir + "/junk.gltf", &error, false));
}
