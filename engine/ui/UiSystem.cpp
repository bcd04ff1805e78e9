/*
 * Runs each canvas through sizing, layout and events, then through sizing, layout and drawing. The
 * second pass reuses the screen size stored by ProcessInput.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

EventSystem& UiSystem::EventsOf(Canvas& canvas) {
  // Drops entries whose canvas is gone before matching addresses. Event systems live on the heap,
  // so returned references survive growth of the vector.
  std::erase_if(entries_, [](const Entry& e) { return !e.canvas; });
  for (Entry& e : entries_)
    if (e.canvas.get() == &canvas) return *e.events;
  entries_.push_back({&canvas, std::make_unique<EventSystem>()});
  return *entries_.back().events;
}

void UiSystem::ProcessInput(const input::InputState& input, int w, int h) {
  width_ = w;
  height_ = h;
  overUi_ = false;
  for (Canvas* c : world_.FindComponents<Canvas>()) {
    c->SetScreenSize(w, h);
    c->Layout();
    EventSystem& ev = EventsOf(*c);
    ev.Process(input, *c);
    overUi_ |= ev.pointerOverUi();
  }
}

const DrawList& UiSystem::BuildDrawList() {
  list_.Clear();
  for (Canvas* c : world_.FindComponents<Canvas>()) {
    c->SetScreenSize(width_, height_);
    c->Layout();
    c->BuildDrawList(list_);
  }
  return list_;
}

}  // namespace engine::ui
