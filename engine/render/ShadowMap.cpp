/*
 * Renders scene depth from the light into a square texture and computes the matrix that goes with
 * it. Fit must run before viewProjection is read; BindTarget then directs drawing into the
 * texture, and BindTexture offers it for sampling. Construction and destruction make GL calls, so
 * both need a current context.
 */
#include "engine/render/ShadowMap.h"

#include <epoxy/gl.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace engine::render {

ShadowMap::ShadowMap(int size) : size_(size) {
  glGenTextures(1, &depth_);
  glBindTexture(GL_TEXTURE_2D, depth_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With comparison on, a sample yields the result of the depth test, not the stored depth, so
  // shaders must read it through a shadow sampler.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
  // There is no colour attachment, so colour drawing and reading are switched off.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

ShadowMap::~ShadowMap() {
  glDeleteFramebuffers(1, &fbo_);
  glDeleteTextures(1, &depth_);
}

void ShadowMap::Fit(const Vec3& lightDirection, const Vec3& centre, float radius) {
  Vec3 dir = glm::normalize(lightDirection);
  // lookAt needs an up vector that is not parallel to the view direction, so a nearly vertical
  // light uses Z.
  Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  // Tall casters (hills, towers) behind the covered sphere still cast into it.
  const float back = radius + 150;
  // The eye stays at the origin, so the view depends on direction alone and the texel grid below
  // does not shift with the centre.
  Mat4 view = glm::lookAt(Vec3(0), dir, up);
  // Snap the centre to whole texels so shadows do not crawl as the camera moves.
  Vec3 c = Vec3(view * Vec4(centre, 1));
  float texelWorld = 2 * radius / static_cast<float>(size_);
  c.x = std::floor(c.x / texelWorld) * texelWorld;
  c.y = std::floor(c.y / texelWorld) * texelWorld;
  // The view looks down -Z, so the centre lies at depth -c.z. With radius 50 the range runs from
  // 200 before it to 50 beyond.
  Mat4 proj = glm::ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius, -c.z - back, -c.z + radius);
  viewProjection_ = proj * view;
}

void ShadowMap::BindTarget() const {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, size_, size_);
}

void ShadowMap::BindTexture(int unit) const {
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, depth_);
}

}  // namespace engine::render
