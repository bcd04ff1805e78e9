#pragma once
// The interface's part of a client frame, for every active canvas of a world:
//   ProcessInput(input, w, h)  before world.Step: sizes, lays out, runs the
//                              widgets' pointer, key and gamepad events
//   BuildDrawList()            after world.Step: lays out again and lists
//                              what to draw (UiRenderer::Draw draws it)
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/input/InputState.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/EventSystem.h"

namespace engine {
class Component;
class World;
}  // namespace engine

namespace engine::ui {

class Canvas;

class UiSystem {
 public:
  explicit UiSystem(World& world) : world_(world) {}

  void ProcessInput(const input::InputState& input, int screenWidth, int screenHeight);
  const DrawList& BuildDrawList();
  const DrawList& drawList() const { return list_; }
  // Whether a pointer was over a hit-testable graphic this frame (so a click
  // there is not also a shot).
  bool pointerOverUi() const { return overUi_; }
  // The event system of a canvas (made on first use).
  EventSystem& EventsOf(Canvas& canvas);

 private:
  World& world_;
  struct Entry {
    Handle<Component> canvas;
    std::unique_ptr<EventSystem> events;
  };
  std::vector<Entry> entries_;
  DrawList list_;
  bool overUi_ = false;
  int width_ = 1, height_ = 1;
};

}  // namespace engine::ui
