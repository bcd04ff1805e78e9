/*
 * Joins all texts of one language and puts them into a label after a delay.
 */
#include "game/localisation/AtlasText.h"

#include "game/localisation/TextLabel.h"
#include "game/localisation/Translator.h"

namespace game {

std::string AtlasText::Compose(Translator& translator, const std::string& languageName) {
  std::string text;
  for (const auto& [key, value] : translator.GetAllValues(languageName).entries()) {
    text += value;
    text += ' ';
  }
  return text;
}

// The language name is taken by value because the routine outlives the call; the translator is
// only referenced and must last until the delay ends.
engine::Routine AtlasText::GenerateAtlasText(Translator& translator, TextLabel& atlas,
                                             std::string languageName, float delay) {
  co_await engine::WaitSeconds{delay};
  atlas.SetText(Compose(translator, languageName));
}

}  // namespace game
