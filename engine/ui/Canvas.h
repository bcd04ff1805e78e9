#pragma once
// The root of an interface: its object (named "Canvas" by convention: popups
// are created under it) scales everything from a reference resolution to the
// screen, lays out the rectangles below it, builds their draw list and
// answers which graphics lie under a screen point.
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/UiRect.h"

namespace engine {
class Transform;
class World;
}  // namespace engine

namespace engine::ui {

class Graphic;
class RectTransform;

class Canvas : public Component {
 public:
  Vec2 referenceResolution{1920, 1080};
  // 0 scales with the width, 1 with the height, between: a blend in log space.
  float matchWidthOrHeight = 0.5f;

  void SetScreenSize(int width, int height);
  Vec2 screenSize() const { return screen_; }
  float scaleFactor() const;
  // The canvas's size in interface units.
  Vec2 size() const { return screen_ / scaleFactor(); }

  // Resolves every rectangle below the canvas (active or not).
  void Layout();
  // Appends every active graphic, parents before children, in sibling order.
  void BuildDrawList(DrawList& out);
  // Active hit-testable graphics under a screen point (pixels), topmost first.
  std::vector<Graphic*> Raycast(Vec2 screenPoint);

  RectTransform& rectTransform();
  void OnCreate() override;

  // The canvas of the object named "Canvas" in `world`, if any.
  static Canvas* Find(World& world);

 private:
  void LayoutNode(Transform& t, const UiRect& parent);
  void DrawNode(Transform& t, DrawList& out, const UiRect* clip);
  void RaycastNode(Transform& t, Vec2 p, const UiRect* clip, std::vector<Graphic*>& hits);

  Vec2 screen_{1920, 1080};
};

}  // namespace engine::ui
