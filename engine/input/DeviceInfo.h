#pragma once
// What the game asks of the device: handheld or desktop, screen size and
// safe area (pixels, origin bottom left), and the system language.
#include <string>
#include <string_view>

#include "engine/input/InputTypes.h"

namespace engine::input {

struct DeviceInfo {
  bool handheld = false;
  int screenWidth = 1280;
  int screenHeight = 720;
  ScreenRect safeArea{0, 0, 1280, 720};
  // English name of the language ("English", "Chinese", "Arabic", ...) or "Unknown".
  std::string systemLanguage = "Unknown";
};

// "en_US" / "zh-Hant" / "pt" -> "English" / "Chinese" / "Portuguese"; "Unknown" otherwise.
std::string LanguageNameFromLocale(std::string_view locale);

}  // namespace engine::input
