#pragma once
// Links from outside (the lobby's announcement and community link, the
// settings) open in the system browser only when they are web links: an
// absolute http or https address with a host and no spaces or control
// characters. Anything else (file:, javascript:, a command-line option) is
// refused with a warning and never reaches the browser.
#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace game {

class WebLink {
 public:
  static bool IsWebLink(std::string_view url);
  // Opens the link through the world's PlatformServices. False when it is
  // refused or the world has none (both logged).
  static bool Open(engine::World& world, const std::string& url);
};

}  // namespace game
