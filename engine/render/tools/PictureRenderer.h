#pragma once
// Pictures drawn offscreen for the interface: a camera's view of a world
// rendered at twice the size and averaged down (smooth edges on any GL),
// with the alpha the camera cleared to, and a gun model's side view on a
// transparent background. Needs a current GL context.
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/render/GunModel.h"
#include "engine/render/Image.h"

namespace engine {
class World;
}

namespace engine::render {

class Camera;
class Renderer;

struct GunPictureLook {
  GunShape shape = GunShape::Rifle;
  Vec3 metal{0.16f, 0.16f, 0.17f};
  Vec3 furniture{0.38f, 0.25f, 0.14f};
};

class PictureRenderer {
 public:
  // The camera's view into a width x height picture, rows top down. The
  // camera's own target is put back afterwards.
  static Image Capture(Renderer& renderer, World& world, Camera& camera, int width, int height);
  // A model seen from its right (+Z to the right), filling the picture, one
  // colour per submesh (the last repeats), on a transparent background.
  static Image ModelPicture(Renderer& renderer, const MeshData& model, const std::vector<Vec3>& colours, int width,
                            int height);
  // A gun model in its colours, muzzle to the right.
  static Image GunPicture(Renderer& renderer, const GunPictureLook& look, int width, int height);
  // Averages 2x2 blocks, weighting colour by alpha (no dark fringes).
  static Image Downsample(const Image& image);
};

}  // namespace engine::render
