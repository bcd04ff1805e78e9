#include "apps/tarnova/ClientSettings.h"

#include <algorithm>

#include "game/persistence/MyPlayerPrefs.h"

namespace client {

float ClientSettings::Sensitivity() const {
  if (!prefs_ || !prefs_->HasKey("sensitivity")) return kDefaultSensitivity;
  // The menu's slider runs 0.1 to 10; a damaged value stays usable.
  return std::clamp(prefs_->GetFloat("sensitivity"), 0.1f, 10.0f);
}

float ClientSettings::Volume() const {
  if (volume_ >= 0) return std::min(volume_, 1.0f);
  if (!prefs_ || !prefs_->HasKey("volume")) return kDefaultVolume;
  return std::clamp(prefs_->GetFloat("volume"), 0.0f, 1.0f);
}

}  // namespace client
