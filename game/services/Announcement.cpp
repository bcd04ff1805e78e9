/*
 * Splits a message into display text and an optional link. For "go httpX~ now" the text is "go
 * httpX now" and the link "httpX"; an unclosed link still leaves the full text.
 */
#include "game/services/Announcement.h"

#include "engine/core/Log.h"

namespace game {

Announcement Announcement::Read(std::string_view message) {
  Announcement a;
  a.text.reserve(message.size());
  for (char c : message)
    if (c != '~') a.text += c;
  const size_t start = message.find("http");
  if (start == std::string_view::npos) return a;
  const size_t end = message.find('~', start);
  if (end == std::string_view::npos) {
    engine::Log::Info("tried to assign text but failed");
    return a;
  }
  a.link = std::string(message.substr(start, end - start));
  return a;
}

}  // namespace game
