#pragma once
// Renders one frame of a map (and optionally an interface screen over it)
// into a PNG: the `tarnova --screenshot` command.
#include <optional>
#include <string>

#include "engine/core/MathTypes.h"

namespace engine::render {

struct ScreenshotOptions {
  std::string file;
  std::string mapId;            // empty: no map (a screen on its own)
  std::optional<Vec3> at;       // camera position; default the map's lobby camera
  std::optional<Vec2> look;     // yaw, pitch in degrees
  std::string screen;           // interface screen name, or empty
  int width = 1280;
  int height = 720;
  int soldiers = 0;             // soldier models placed in view, in team colours
  int vehicles = 0;             // vehicle models in view: every fourth a plane, the rest tanks
  bool shadows = true;
  std::string contentDir = "content";
};

class ScreenshotTool {
 public:
  // Returns the process exit code (0 on success); failures are logged.
  static int Run(const ScreenshotOptions& options);
  // "x,y,z" and "yaw,pitch"; nullopt for anything else (no partial parses).
  static std::optional<Vec3> ParseVec3(const std::string& text);
  static std::optional<Vec2> ParseVec2(const std::string& text);
};

}  // namespace engine::render
