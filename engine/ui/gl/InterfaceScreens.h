#pragma once
// The interface screens of content/ui/screens/*.json, drawn on their own
// canvas: the screenshot tool finds them by file name
// (`tarnova --screenshot out.png --screen text-test`).
#include <string>

namespace engine::ui {

class InterfaceScreens {
 public:
  // Registers every screen file with the screenshot tool; returns how many.
  static int Register(const std::string& contentDir);
  // Builds the screen in a world of its own, lays it out for width x height
  // pixels and draws it over the bound framebuffer. False with *error when
  // the file does not load.
  static bool Draw(const std::string& path, int width, int height, std::string* error);
};

}  // namespace engine::ui
