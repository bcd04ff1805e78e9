/*
 * Turns the device's safe area into anchors and applies them to the object's rectangle, working
 * only when forced or when the device values differ from the remembered ones.
 */
#include "game/popups/SafeArea.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/RectTransform.h"

namespace game {

// A 1000 by 2000 screen with a safe area at (0, 100) sized 1000 by 1800 gives min (0, 0.05) and
// max (1, 0.95).
bool SafeArea::Anchors(const engine::input::DeviceInfo& d, engine::Vec2* min, engine::Vec2* max) {
  if (d.screenWidth <= 0 || d.screenHeight <= 0 || d.safeArea.width <= 0 || d.safeArea.height <= 0) return false;
  const float w = static_cast<float>(d.screenWidth), h = static_cast<float>(d.screenHeight);
  *min = {std::clamp(d.safeArea.x / w, 0.f, 1.f), std::clamp(d.safeArea.y / h, 0.f, 1.f)};
  *max = {std::clamp((d.safeArea.x + d.safeArea.width) / w, 0.f, 1.f),
          std::clamp((d.safeArea.y + d.safeArea.height) / h, 0.f, 1.f)};
  return true;
}

void SafeArea::OnEnable() { Refit(true); }

void SafeArea::OnUpdate() { Refit(false); }

void SafeArea::Refit(bool force) {
  const engine::input::DeviceInfo* d = device;
  if (!d)
    if (const auto* input = world().Get<engine::input::InputSystem>()) d = &input->device();
  if (!d) return;
  if (!force && d->safeArea == last_ && d->screenWidth == lastWidth_ && d->screenHeight == lastHeight_) return;
  // Remembered before the size check, so unusable values are not tried again each frame.
  last_ = d->safeArea;
  lastWidth_ = d->screenWidth;
  lastHeight_ = d->screenHeight;
  if (!Anchors(*d, &minAnchor, &maxAnchor)) return;
  auto* rt = gameObject().GetComponent<engine::ui::RectTransform>();
  if (!rt) return;
  rt->anchorMin = minAnchor;
  rt->anchorMax = maxAnchor;
  // With no extra size and no offset, the panel's edges lie exactly on the anchors.
  rt->sizeDelta = {0, 0};
  rt->anchoredPosition = {0, 0};
}

}  // namespace game
