#pragma once
// A depth texture seen from the sun, and the matrix that maps world points
// into it. Fitted each frame around the part of the view nearest the camera.
#include "engine/core/MathTypes.h"

namespace engine::render {

class ShadowMap {
 public:
  explicit ShadowMap(int size);
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  int size() const { return size_; }
  // Aims the map: the sun's travel direction and a sphere of world space to cover.
  void Fit(const Vec3& lightDirection, const Vec3& centre, float radius);
  const Mat4& viewProjection() const { return viewProjection_; }
  void BindTarget() const;  // as the framebuffer, with its viewport
  void BindTexture(int unit) const;
  float texel() const { return 1.0f / static_cast<float>(size_); }

 private:
  int size_;
  unsigned fbo_ = 0, depth_ = 0;
  Mat4 viewProjection_{1};
};

}  // namespace engine::render
