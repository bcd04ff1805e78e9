#pragma once
// Feed and board texts as plain text for a console: translation markers
// expanded in English, rich-text tags removed, control characters escaped.
#include <string>

namespace game {
class Translator;
}

namespace server {

std::string PlainText(const std::string& richText, game::Translator* english);

}  // namespace server
