#pragma once
// An SDL2 window with an OpenGL 3.3 core context (through libepoxy). It can be
// hidden, so tests, benchmarks and screenshots render without showing
// anything; with no display at all SDL's offscreen driver on EGL is used.
#include <memory>
#include <string>

#include "engine/render/Image.h"

struct SDL_Window;

namespace engine::render {

struct GlContextOptions {
  int width = 1280;
  int height = 720;
  std::string title = "TARNOVA";
  bool visible = false;
  bool resizable = false;
  bool vsync = false;
};

class GlContext {
 public:
  // Returns nullptr and sets *error when no window or context can be made.
  static std::unique_ptr<GlContext> Create(const GlContextOptions& options, std::string* error);
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  void MakeCurrent();
  void SwapBuffers();
  void Show();
  void Hide();

  // Size of the default framebuffer in pixels (differs from the window size
  // on high-density screens).
  int framebufferWidth() const;
  int framebufferHeight() const;

  // Reads a rectangle of the framebuffer bound for reading (the back buffer
  // unless a render texture is bound), as RGBA rows from the top down.
  static Image ReadPixels(int x, int y, int width, int height);
  // The whole default framebuffer.
  Image ReadFramebuffer();

  // GL_RENDERER, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
  std::string rendererName() const;
  // The window, for the input and interface layers (mouse lock, events).
  SDL_Window* window() const { return window_; }

 private:
  GlContext() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace engine::render
