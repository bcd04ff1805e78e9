/*
 * Renders worlds and single models into images with smooth edges. GunPicture builds a gun mesh and
 * passes it to ModelPicture, which sets up a throwaway world with a sun and an orthographic camera
 * fitted to the model's bounds. Capture then draws at double size and reads the target back, and
 * Downsample halves the result. The caller's renderer does the drawing, while the small world dies
 * when ModelPicture returns.
 */
#include "engine/render/tools/PictureRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"

namespace engine::render {

// An odd last row or column is dropped: 5 pixels become 2.
Image PictureRenderer::Downsample(const Image& src) {
  Image out(src.width() / 2, src.height() / 2);
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) {
      int r = 0, g = 0, b = 0, a = 0;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          const Rgba8 c = src.At(2 * x + dx, 2 * y + dy);
          // One opaque pixel of red 200 beside three clear ones sums to 200 * 255 over an alpha of
          // 255, so red stays 200 while alpha becomes 255 / 4 = 63.
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      Rgba8 o;
      if (a > 0) {
        o.r = static_cast<std::uint8_t>(r / a);
        o.g = static_cast<std::uint8_t>(g / a);
        o.b = static_cast<std::uint8_t>(b / a);
      }
      o.a = static_cast<std::uint8_t>(a / 4);
      out.Set(x, y, o);
    }
  return out;
}

Image PictureRenderer::Capture(Renderer& renderer, World& world, Camera& camera, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  auto target = std::make_shared<RenderTexture>(width * 2, height * 2);
  RenderTexturePtr previous = camera.targetTexture;
  camera.targetTexture = target;
  renderer.RenderCamera(world, camera, width * 2, height * 2);
  camera.targetTexture = previous;
  Image big = target->Read();
  return Downsample(big);
}

Image PictureRenderer::GunPicture(Renderer& renderer, const GunPictureLook& look, int width, int height) {
  return ModelPicture(renderer, GunModel::Build(look.shape), {look.metal, look.furniture}, width, height);
}

Image PictureRenderer::ModelPicture(Renderer& renderer, const MeshData& data, const std::vector<Vec3>& colours,
                                    int width, int height) {
  World world(WorldConfig{"picture", 1});
  RenderSettings& settings = world.Emplace<RenderSettings>();
  settings.fog = false;
  settings.shadows = false;
  settings.ambientSky = {0.62f, 0.64f, 0.68f};
  settings.ambientGround = {0.4f, 0.38f, 0.36f};

  const Bounds b = data.ComputeBounds();
  std::vector<MaterialPtr> materials;
  for (const Vec3& c : colours) {
    // The first colour is metal: it shines.
    auto m = Material::Make("Picture", Vec4(c, 1));
    if (materials.empty()) m->specular = 0.5f, m->shininess = 40;
    materials.push_back(std::move(m));
  }
  // An empty colour list still needs a material to draw with, here mid grey.
  if (materials.empty()) materials.push_back(Material::Make("Picture", {0.5f, 0.5f, 0.5f, 1}));
  world.CreateObject("Model").AddComponent<MeshRenderer>(Mesh::Make(data), std::move(materials));

  GameObject& sun = world.CreateObject("Sun");
  sun.AddComponent<Light>().shadows = false;
  sun.transform().SetEulerAngles({35, -120, 0});

  // From the gun's right (+X) looking back along -X: +Z, the muzzle, is to the right.
  GameObject& eye = world.CreateObject("PictureCamera");
  Camera& camera = eye.AddComponent<Camera>();
  camera.projection = Projection::Orthographic;
  camera.clearMode = ClearMode::Colour;
  // Alpha 0 marks the background, and Downsample gives it no weight, so its black does not darken
  // the edges.
  camera.clearColour = {0, 0, 0, 0};
  camera.drawShadows = false;
  const float aspect = static_cast<float>(width) / static_cast<float>(std::max(1, height));
  const Vec3 half = b.valid() ? b.extents() : Vec3(0.5f);
  // The tighter direction decides, with 8 percent to spare: half sizes of 0.1 high and 0.5 long at
  // aspect 2 give max(0.1, 0.25) * 1.08 = 0.27.
  camera.orthographicSize = std::max(half.y, half.z / aspect) * 1.08f;
  camera.nearClip = 0.01f;
  camera.farClip = 10;
  const Vec3 centre = b.valid() ? b.center() : Vec3(0);
  // From 2 units out, the clip planes cover 1.99 units before the centre and 8 behind it, so a
  // model reaching further along X is cut.
  eye.transform().SetPosition(centre + Vec3(2, 0, 0));
  eye.transform().SetEulerAngles({0, -90, 0});
  world.Step(0);
  return Capture(renderer, world, camera, width, height);
}

}  // namespace engine::render
