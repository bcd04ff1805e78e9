#pragma once
// Implemented by components that react to pointers (mouse or touch): the
// event system finds the nearest handler on the object under the pointer or
// its parents. Positions are screen pixels, origin bottom left.
#include "engine/core/MathTypes.h"

namespace engine::ui {

struct PointerEventData {
  int pointerId = 0;  // a finger id, or kMousePointer
  Vec2 position{0, 0};
  Vec2 delta{0, 0};
  Vec2 pressPosition{0, 0};
  Vec2 scroll{0, 0};
  static constexpr int kMousePointer = -1000;
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  virtual void OnPointerClick(const PointerEventData&) {}
  virtual void OnPointerEnter(const PointerEventData&) {}
  virtual void OnPointerExit(const PointerEventData&) {}
  // Dragging and scrolling go to the nearest handler that wants them.
  virtual bool WantsDrag() const { return false; }
  virtual void OnBeginDrag(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnEndDrag(const PointerEventData&) {}
  virtual bool WantsScroll() const { return false; }
  virtual void OnScroll(const PointerEventData&) {}
};

}  // namespace engine::ui
