/*
 * Maps between positions in the menu's language dropdown and language names. The order is the
 * menu's own and differs from the Language enum: option 3 is French, while enum value 3 is
 * Russian, so an index must go through the name and never be cast.
 */
#include "game/localisation/MenuLanguages.h"

namespace game {

const std::array<std::string_view, MenuLanguages::kOptionCount>& MenuLanguages::Options() {
  static constexpr std::array<std::string_view, kOptionCount> options = {
      "English", "Chinese", "Spanish",    "French", "Japanese", "German", "Portuguese",
      "Russian", "Polish",  "Ukrainian", "Korean", "Vietnamese", "Arabic", "Hindi"};
  return options;
}

std::string_view MenuLanguages::GetLanguageFromDropdownValue(int value) {
  if (value < 0 || value >= kOptionCount) return "English";
  return Options()[static_cast<std::size_t>(value)];
}

int MenuLanguages::DropdownValueOf(std::string_view languageName) {
  for (int v = 0; v < kOptionCount; ++v)
    if (Options()[static_cast<std::size_t>(v)] == languageName) return v;
  return -1;
}

}  // namespace game
