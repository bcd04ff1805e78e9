#pragma once
// Draws a world: every active camera in depth order, each showing the active
// renderers on the layers it sees (meshes, static batches, sprites, decals,
// particles), culled by its view, lit by the sun with optional shadows, and
// finished with sky and fog. Needs a current GL context for its whole life.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/StaticBatcher.h"

namespace engine {
class World;
}

namespace engine::render {

class Camera;
class Light;
class Material;
class Mesh;
class MeshRenderer;
class Shader;
class ShadowMap;
class SpriteBatch;
class Texture;

struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;
  int triangles = 0;
  int culled = 0;   // renderers and batches outside a camera's view
  int sprites = 0;  // quads of sprites, decals and particles
};

class Renderer {
 public:
  // nullptr with *error when the shaders do not build on this GL.
  static std::unique_ptr<Renderer> Create(std::string* error);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Every active, enabled camera of the world, lowest depth first. Cameras
  // without a target texture draw to the default framebuffer of this size.
  void Render(World& world, int screenWidth, int screenHeight);
  void RenderCamera(World& world, Camera& camera, int screenWidth, int screenHeight);

  // Merges the world's static renderers (call after building a map).
  int BuildStaticBatches(World& world);
  void ClearStaticBatches();
  const StaticBatcher& batcher() const { return batcher_; }

  // Counts since the last Render call (RenderCamera adds to them).
  const RenderStats& stats() const { return stats_; }

 private:
  struct Item {
    const Mesh* mesh;
    int submesh;
    int count;  // submeshes drawn from `submesh` on (adjacent ones sharing a material)
    const Material* material;
    Mat4 model;
    float distance;
  };
  struct Sun {
    Vec3 direction;
    Vec3 colour;
    bool shadows;
  };
  struct Drawable {
    const MeshRenderer* renderer;
    Mat4 model;
    Bounds bounds;
    int layer;
  };
  Renderer() = default;
  void Collect(World& world);
  void Gather(const Camera& camera, const Mat4& viewProj, const Vec3& eye);
  void GatherSprites(World& world, const Camera& camera, const Vec3& eye);
  void DrawShadows(const Sun& sun, const RenderSettings& settings, const Camera& camera);
  void DrawItems(std::vector<Item>& items, bool transparent);
  void SetMaterial(const Material& m);

  std::unique_ptr<Shader> lit_, depth_, sky_, sprite_;
  std::unique_ptr<ShadowMap> shadowMap_;
  std::unique_ptr<SpriteBatch> sprites_;
  std::shared_ptr<Texture> white_, dot_, hole_;
  unsigned emptyVao_ = 0;
  StaticBatcher batcher_;
  std::vector<Item> opaque_, transparent_, casters_;
  std::vector<Drawable> drawables_;
  bool collected_ = false;
  const Material* boundMaterial_ = nullptr;
  RenderStats stats_;
};

}  // namespace engine::render
