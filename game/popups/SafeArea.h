#pragma once
// Keeps a panel inside the screen's safe area (clear of cut-outs): when it
// first becomes active, and on every frame the safe area differs from the
// last one seen, its anchors become the safe area as fractions of the
// screen. The device is the one the program gives, or the world's InputSystem.
#include "engine/core/Component.h"
#include "engine/input/DeviceInfo.h"
#include "engine/ui/UiRect.h"

namespace game {

class SafeArea : public engine::Component {
 public:
  const engine::input::DeviceInfo* device = nullptr;
  engine::Vec2 minAnchor{0, 0}, maxAnchor{1, 1};

  // The anchors of the device's safe area (clamped to the screen); false
  // when the screen or the area has no size.
  static bool Anchors(const engine::input::DeviceInfo& device, engine::Vec2* min, engine::Vec2* max);

  void OnEnable() override;
  void OnUpdate() override;

 private:
  void Refit(bool force);
  engine::input::ScreenRect last_{};
  int lastWidth_ = 0, lastHeight_ = 0;
};

}  // namespace game
