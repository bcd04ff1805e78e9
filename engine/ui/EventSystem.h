#pragma once
// Drives a canvas's widgets from the input state: every mouse pointer and
// touch presses, releases, clicks, hovers and drags the handler under it; the
// wheel scrolls; the selected widget gets typed text, and submit (Enter or
// the gamepad's south button); arrow keys and the d-pad move the selection.
// Call Process once a frame after the canvas's Layout().
#include <vector>

#include "engine/core/Handle.h"
#include "engine/input/InputState.h"
#include "engine/ui/PointerHandler.h"

namespace engine {
class Component;
}

namespace engine::ui {

class Canvas;
class Graphic;
class Selectable;

class EventSystem {
 public:
  void Process(const input::InputState& input, Canvas& canvas);

  Selectable* selected() const;
  void SetSelected(Selectable* s);
  // Whether the last processed pointer positions were over a hit-testable graphic.
  bool pointerOverUi() const { return overUi_; }
  // Pixels a press must move before it becomes a drag (and no longer a click).
  float dragThreshold = 10;

 private:
  struct Pointer {
    int id = 0;
    Vec2 position{0, 0}, pressPosition{0, 0};
    Handle<Component> press, drag, hover;
    bool dragging = false;
    bool seen = false;
  };
  struct Sample {
    int id;
    Vec2 position;
    bool pressed, released, held;
  };
  void HandlePointer(const Sample& s, Canvas& canvas);
  void Navigate(const input::InputState& input, Canvas& canvas);
  Pointer* Find(int id);

  std::vector<Pointer> pointers_;
  Handle<Component> selected_;
  bool overUi_ = false;
};

}  // namespace engine::ui
