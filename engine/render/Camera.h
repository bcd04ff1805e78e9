#pragma once
// A view of the world from its object's transform (looking along +Z). It
// draws the layers in cullingMask, to the screen or into targetTexture.
// Cameras draw in ascending `depth`; a camera that clears only depth draws
// over the ones before it (the first-person gun over the world).
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/MathTypes.h"
#include "engine/render/RenderTexture.h"

namespace engine::render {

enum class Projection { Perspective, Orthographic };
enum class ClearMode { Sky, Colour, DepthOnly, Nothing };

class Camera : public Component {
 public:
  Projection projection = Projection::Perspective;
  float fieldOfView = 60;        // vertical, degrees
  float orthographicSize = 10;   // half the view's height, metres
  float nearClip = 0.1f;
  float farClip = 1000;
  LayerMask cullingMask = Layers::kAll;
  RenderTexturePtr targetTexture;  // none: the screen
  ClearMode clearMode = ClearMode::Sky;
  Vec4 clearColour{0, 0, 0, 1};
  float depth = 0;
  Vec4 viewport{0, 0, 1, 1};  // x, y, width, height as fractions of the target
  bool drawShadows = true;    // also needs the sun's and the settings' shadows

  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix(float aspect) const;
  // Viewport coordinates (0..1, origin bottom left) and distance along the
  // view; z < 0 means behind the camera.
  Vec3 WorldToViewportPoint(const Vec3& world, float aspect) const;
  bool Sees(int layer) const { return (cullingMask & Layers::Bit(layer)) != 0; }
};

}  // namespace engine::render
