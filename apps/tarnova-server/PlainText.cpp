#include "apps/tarnova-server/PlainText.h"

#include "game/localisation/PlayerText.h"
#include "game/localisation/Translator.h"

namespace server {

std::string PlainText(const std::string& richText, game::Translator* english) {
  const std::string text = english ? english->ServerUnpackTranslate(richText) : richText;
  std::string out;
  out.reserve(text.size());
  bool inTag = false;
  for (char c : text) {
    if (c == '<') {
      inTag = true;
    } else if (c == '>' && inTag) {
      inTag = false;
    } else if (!inTag) {
      out += (c == '\n') ? ' ' : c;
    }
  }
  // Collapse the padding spaces the mark-up leaves behind.
  std::string collapsed;
  for (char c : out) {
    if (c == ' ' && (collapsed.empty() || collapsed.back() == ' ')) continue;
    collapsed += c;
  }
  while (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
  // Names and other player text end up here: escape what a terminal acts on.
  return game::PlayerText::ForLog(collapsed);
}

}  // namespace server
