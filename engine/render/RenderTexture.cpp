/*
 * Owns a framebuffer that pairs a shared colour texture with a depth-stencil renderbuffer; Bind
 * makes it the target to draw into and Read copies the colour back.
 */
#include "engine/render/RenderTexture.h"

#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/render/GlContext.h"

namespace engine::render {

RenderTexture::RenderTexture(int width, int height) : width_(width), height_(height) {
  colour_ = std::make_shared<Texture>(width, height, TextureOptions{true, false, false});
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_->glId(), 0);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  // An incomplete target is only logged; the object still exists, and drawing into it raises GL
  // errors.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("render: render texture " + std::to_string(width) + "x" + std::to_string(height) + " is incomplete");
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The colour texture is not deleted here: it is shared, so a holder of colour() keeps it alive.
RenderTexture::~RenderTexture() {
  glDeleteRenderbuffers(1, &depth_);
  glDeleteFramebuffers(1, &fbo_);
}

void RenderTexture::Bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, width_, height_);
}

Image RenderTexture::Read() const {
  // Only the read binding changes, so the current draw target stays bound.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  Image img = GlContext::ReadPixels(0, 0, width_, height_);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return img;
}

}  // namespace engine::render
