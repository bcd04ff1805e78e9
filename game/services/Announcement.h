#pragma once
// How the announcement popup shows the lobby's latest message: the text with
// every "~" removed, and the link, when the text holds one, running from the
// first "http" up to the first "~" after it. A link with no closing "~" is
// not offered (logged "tried to assign text but failed").
#include <string>
#include <string_view>

namespace game {

struct Announcement {
  std::string text;
  std::string link;  // "" when there is none to offer

  static Announcement Read(std::string_view message);
};

}  // namespace game
