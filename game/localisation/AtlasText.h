#pragma once
// Font atlas aid of the menu: after a delay, fills a label with every text
// of one language, each followed by a space, so that the text renderer meets
// every character the language uses.
#include <string>

#include "engine/core/Routine.h"

namespace game {

class TextLabel;
class Translator;

class AtlasText {
 public:
  // The whole text: every text of the language's dictionary + " ", in order.
  static std::string Compose(Translator& translator, const std::string& languageName);
  // Timed routine for the menu (GenerateAtlasText); the label must outlive it,
  // which holds when the label belongs to the component running the routine.
  static engine::Routine GenerateAtlasText(Translator& translator, TextLabel& atlas,
                                           std::string languageName, float delay);
};

}  // namespace game
