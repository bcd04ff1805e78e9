/*
 * Checks the request, opens a GL context of the asked size, renders the map or an empty world,
 * lets a registered screen draw on top, then reads the framebuffer back and saves it as a PNG.
 * Unusable options end with exit code 2 before any GL work, and failures from context creation
 * onwards end with 1. Both vector options go through one strict float parser, so they accept the
 * same number syntax.
 */
#include "engine/render/tools/ScreenshotTool.h"

#include <epoxy/gl.h>

#include <charconv>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/GlContext.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/tools/MapViewScene.h"
#include "engine/render/tools/ScreenRegistry.h"

namespace engine::render {

namespace {

// Reads exactly `count` comma-separated numbers and requires the text to end there. With a count
// of 2, "90,-10" gives {90, -10}, while "90", "90,-10," and "90, -10" give nullopt; the last fails
// because from_chars skips no leading space.
std::optional<std::vector<float>> ParseFloats(const std::string& text, size_t count) {
  std::vector<float> out;
  const char* p = text.data();
  const char* end = text.data() + text.size();
  while (out.size() < count) {
    float v = 0;
    auto [next, ec] = std::from_chars(p, end, v);
    // from_chars accepts "inf" and "nan" as valid floats, so they have to be turned away
    // separately.
    if (ec != std::errc() || !std::isfinite(v)) return std::nullopt;
    out.push_back(v);
    p = next;
    if (out.size() < count) {
      if (p == end || *p != ',') return std::nullopt;
      ++p;
    }
  }
  if (p != end) return std::nullopt;
  return out;
}

}  // namespace

std::optional<Vec3> ScreenshotTool::ParseVec3(const std::string& text) {
  auto v = ParseFloats(text, 3);
  if (!v) return std::nullopt;
  return Vec3((*v)[0], (*v)[1], (*v)[2]);
}

std::optional<Vec2> ScreenshotTool::ParseVec2(const std::string& text) {
  auto v = ParseFloats(text, 2);
  if (!v) return std::nullopt;
  return Vec2((*v)[0], (*v)[1]);
}

int ScreenshotTool::Run(const ScreenshotOptions& o) {
  if (o.file.empty()) {
    Log::Error("screenshot: no output file given");
    return 2;
  }
  if (o.width < 16 || o.height < 16 || o.width > 8192 || o.height > 8192) {
    Log::Error("screenshot: size must be 16 to 8192 pixels each way");
    return 2;
  }
  const ScreenRenderer* screen = nullptr;
  if (!o.screen.empty()) {
    screen = ScreenRegistry::Find(o.screen);
    // An unknown name is an error only when some screens are registered. With an empty registry
    // the run goes on without a screen, and then needs a map id to get past the check below.
    if (!screen && !ScreenRegistry::Names().empty()) {
      std::string names;
      for (const std::string& n : ScreenRegistry::Names()) names += (names.empty() ? "" : ", ") + n;
      Log::Error("screenshot: no screen named '" + o.screen + "' (known: " + names + ")");
      return 2;
    }
    if (!screen) Log::Warning("screenshot: no interface screens are registered; drawing the map only");
  }
  if (o.mapId.empty() && !screen) {
    Log::Error("screenshot: give --map ID (and/or --screen NAME)");
    return 2;
  }

  std::string error;
  GlContextOptions glo;
  glo.width = o.width;
  glo.height = o.height;
  auto gl = GlContext::Create(glo, &error);
  if (!gl) {
    Log::Error("screenshot: " + error);
    return 1;
  }
  int code = 0;
  {
    // Renderer and scene are created after the context and so destroyed before it, on the early
    // returns too.
    auto renderer = Renderer::Create(&error);
    if (!renderer) {
      Log::Error("screenshot: " + error);
      return 1;
    }
    std::unique_ptr<MapViewScene> scene;
    // Gives the renderer a world to draw when only a screen was asked for.
    World empty;
    World* world = &empty;
    if (!o.mapId.empty()) {
      scene = MapViewScene::Load(o.contentDir, o.mapId, &error);
      if (!scene) {
        Log::Error("screenshot: " + error);
        return 1;
      }
      scene->SetView(o.at, o.look);
      scene->PlaceSoldiers(o.soldiers);
      // The second count is a quarter rounded down: 10 vehicles split into 8 and 2, and 3 into 3
      // and 0.
      scene->PlaceVehicles(o.vehicles - o.vehicles / 4, o.vehicles / 4);
      if (auto* s = scene->world().Get<RenderSettings>()) s->shadows = o.shadows;
      scene->Prepare(*renderer);
      world = &scene->world();
    }
    // From here on the context's own framebuffer size counts, so the render, the screen's viewport
    // and the logged size agree.
    const int w = gl->framebufferWidth(), h = gl->framebufferHeight();
    renderer->Render(*world, w, h);
    if (screen) {
      ScreenContext ctx{*world, *gl, *renderer, w, h, scene ? &scene->map() : nullptr};
      // Screens draw into whatever is bound, so the default framebuffer and the full viewport are
      // set again after the renderer has run.
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glViewport(0, 0, w, h);
      if (!(*screen)(ctx, &error)) {
        Log::Error("screenshot: screen '" + o.screen + "' failed: " + error);
        return 1;
      }
    }
    Image img = gl->ReadFramebuffer();
    // The picture is opaque even where the frame left alpha below 1.
    for (size_t i = 3; i < img.pixels().size(); i += 4) img.pixels()[i] = 255;
    if (!img.SavePng(o.file, &error)) {
      Log::Error("screenshot: " + error);
      code = 1;
    } else {
      const RenderStats& st = renderer->stats();
      Log::Info("screenshot: wrote " + o.file + " (" + std::to_string(w) + "x" + std::to_string(h) + ", " +
                std::to_string(st.triangles) + " triangles, " + std::to_string(st.drawCalls) + " draw calls)");
    }
  }
  return code;
}

}  // namespace engine::render
