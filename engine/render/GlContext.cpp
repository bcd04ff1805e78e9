/*
 * Opens an SDL window with an OpenGL context and reads rendered pixels back as images. Create runs
 * in a fixed order: video driver, SDL video, attributes, window, context, and then the version
 * check, which needs the context to be current. The object exists from the moment SDL video is up,
 * so its destructor undoes whatever part was reached when a later step fails.
 */
#include "engine/render/GlContext.h"

#include <epoxy/gl.h>
#include <SDL.h>

#include <cstdlib>

#include "engine/core/Log.h"

namespace engine::render {

namespace {

// With neither an X nor a Wayland display, SDL would fail to open a window;
// its offscreen driver renders through EGL instead.
void ChooseVideoDriver() {
  // A driver chosen through the environment wins over the display check.
  if (std::getenv("SDL_VIDEODRIVER")) return;
  if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
}

}  // namespace

std::unique_ptr<GlContext> GlContext::Create(const GlContextOptions& options, std::string* error) {
  auto fail = [&](const std::string& what) -> std::unique_ptr<GlContext> {
    // The message is built before the returning function destroys ctx, so SDL's cleanup cannot
    // overwrite the error first.
    if (error) *error = what + ": " + SDL_GetError();
    return nullptr;
  };
  ChooseVideoDriver();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("SDL video init failed");
  // Made only after SDL_InitSubSystem succeeds, since the destructor's SDL_QuitSubSystem must pair
  // with it.
  std::unique_ptr<GlContext> ctx(new GlContext());

  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  ctx->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
  if (!ctx->window_) return fail("cannot create window");
  ctx->context_ = SDL_GL_CreateContext(ctx->window_);
  if (!ctx->context_) return fail("cannot create an OpenGL 3.3 core context");
  ctx->MakeCurrent();
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  // epoxy reports the version as 10 * major + minor, so 3.3 is 33.
  if (epoxy_gl_version() < 33) {
    if (error) *error = "OpenGL 3.3 is not available";
    return nullptr;
  }
  Log::Info("render: " + ctx->rendererName() + ", " + std::to_string(ctx->framebufferWidth()) +
            "x" + std::to_string(ctx->framebufferHeight()) + " on " +
            std::string(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?"));
  return ctx;
}

GlContext::~GlContext() {
  // The context goes before the window it was made for; either may be null after a failed Create.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlContext::MakeCurrent() { SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)); }
void GlContext::SwapBuffers() { SDL_GL_SwapWindow(window_); }
void GlContext::Show() { SDL_ShowWindow(window_); }
void GlContext::Hide() { SDL_HideWindow(window_); }

int GlContext::framebufferWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int GlContext::framebufferHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

Image GlContext::ReadPixels(int x, int y, int width, int height) {
  Image img(width, height);
  if (img.empty()) return img;
  // Image rows have no padding. With an alignment of 8, a row of 3 pixels would take 16 bytes
  // instead of 12.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels().data());
  img.FlipVertically();  // GL rows run bottom up
  return img;
}

Image GlContext::ReadFramebuffer() {
  MakeCurrent();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // Call this before SwapBuffers: the back buffer's contents are undefined after a swap.
  glReadBuffer(GL_BACK);
  return ReadPixels(0, 0, framebufferWidth(), framebufferHeight());
}

std::string GlContext::rendererName() const {
  const auto* s = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // glGetString gives null on an error, which must not reach the std::string constructor.
  return s ? s : "";
}

}  // namespace engine::render
