#pragma once
// The options of the menu's language dropdown, in option order.
#include <array>
#include <string_view>

namespace game {

class MenuLanguages {
 public:
  static constexpr int kOptionCount = 14;
  static const std::array<std::string_view, kOptionCount>& Options();
  // The language name of a dropdown option; "English" for any other index.
  static std::string_view GetLanguageFromDropdownValue(int value);
  // The option that shows a language name, or -1.
  static int DropdownValueOf(std::string_view languageName);
};

}  // namespace game
