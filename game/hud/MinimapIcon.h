#pragma once
// A temporary mark on the minimap: left where an enemy was seen or heard,
// it fades over its last second and is gone after 5 s. While the small
// minimap is shown, a mark outside its square view is pinned to the square's
// edge in its true direction; on the big map it sits at its real place.
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace engine::render {
class SpriteRenderer;
}

namespace game {

class MinimapIcon : public engine::Component {
 public:
  static constexpr float kLife = 5;
  // The small minimap camera's orthographic half-size.
  static constexpr float kMinimapHalfSize = 10;
  // A new mark's size in metres on the small minimap.
  static constexpr float kScale = 1.2f;

  engine::render::SpriteRenderer* r = nullptr;
  engine::Vec3 originalPosition{0};
  float timer = kLife;
  float originalScale = 1.2f;
  // The mark's colour; its opacity follows the timer.
  engine::Vec4 colour{1, 0.19f, 0.19f, 1};

  void SetColor(const engine::Vec4& c);
  void UpdateMinimapPosition();

  // Where a mark at `mark` is drawn on the small minimap seen from
  // `player` heading `headingDegrees`, with view half-size `halfSize`.
  static engine::Vec3 PinnedPosition(const engine::Vec3& mark, const engine::Vec3& player, float headingDegrees,
                                     float halfSize);

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

 private:
  void ApplyColour();
};

}  // namespace game
