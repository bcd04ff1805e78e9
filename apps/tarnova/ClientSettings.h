#pragma once
// The player's settings as the match window applies them until the HUD and
// the menu exist: the store's "sensitivity" and "volume" for the
// controller (ControllerHud's settings; the HUD's own marks show nothing
// here), and the display's frame rate and sun shadows (LocalDisplay).
#include "game/control/ControllerHud.h"
#include "game/soldier/LocalDisplay.h"

namespace engine::render {
struct RenderSettings;
}

namespace game {
class MyPlayerPrefs;
}

namespace client {

class ClientSettings : public game::ControllerHud, public game::LocalDisplay {
 public:
  static constexpr float kDefaultSensitivity = game::ControllerHud::kDefaultSensitivity;
  static constexpr float kDefaultVolume = 0.25f;

  // volumeOverride < 0: the store's volume.
  ClientSettings(const game::MyPlayerPrefs* prefs, float volumeOverride) : prefs_(prefs), volume_(volumeOverride) {}

  void SetCrosshair(bool, float) override {}
  void SetVehicleCrosshair(bool) override {}
  void SetHitMarker(float) override {}
  void SetOutOfBounds(bool, int) override {}
  void SetPrompts(bool, bool) override {}
  bool ToggleMinimap() override { return true; }
  float Sensitivity() const override;
  float Volume() const override;

  void SetTargetFrameRate(int framesPerSecond) override { targetFrameRate_ = framesPerSecond; }
  void SetSunShadows(bool soft) override { shadows_ = soft; }
  int targetFrameRate() const { return targetFrameRate_; }
  bool sunShadows() const { return shadows_; }

 private:
  const game::MyPlayerPrefs* prefs_;
  float volume_;
  int targetFrameRate_ = 60;
  bool shadows_ = true;
};

}  // namespace client
