#pragma once
// The menu's pages for the screenshot tool: "menu-<page>" (main, weapons,
// host, join, direct, settings, shop, controls) and "menu-main-<language>"
// for every language ("menu-main-chinese"), "menu-popup-<popup>" (community,
// feedback, announcement) over the main page, each drawn from a menu world over
// a throw-away data folder, so the player's own store is never touched.
#include <string>

namespace game {

class MenuScreens {
 public:
  static void Register(const std::string& contentDir);
  // Draws one page in one language over the bound framebuffer, with the
  // named popup open when `popup` is not empty.
  static bool Draw(const std::string& contentDir, int page, const std::string& language, int width, int height,
                   std::string* error, const std::string& popup = "");
};

}  // namespace game
