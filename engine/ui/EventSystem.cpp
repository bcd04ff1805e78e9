/*
 * Turns each frame's input into calls on pointer handlers and on the selected widget. Touches and
 * the mouse become uniform samples, and each sample is matched by id to a Pointer that remembers
 * its press, drag and hover targets between frames. Pointers run first, then the wheel, then the
 * keyboard, so a press that changes the selection decides who gets the same frame's keys. Hit
 * tests and navigation read laid-out rectangles, so layout has to come before.
 */
#include "engine/ui/EventSystem.h"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {
namespace {

using input::InputState;
using input::Key;

PointerHandler* AsHandler(Component* c) { return c ? dynamic_cast<PointerHandler*>(c) : nullptr; }

// The nearest enabled component at or above `g`'s object that passes `want`.
template <class Pred>
Component* Up(Graphic* g, Pred want) {
  // Starts at the graphic's own object and climbs through its parents, so a label inside a button
  // resolves to the button. Disabled components are passed over.
  for (Transform* t = g ? &g->transform() : nullptr; t; t = t->parent())
    for (auto& c : t->gameObject().components())
      if (c->enabled() && c->alive())
        if (PointerHandler* h = AsHandler(c.get()); h && want(*h)) return c.get();
  return nullptr;
}

Component* HandlerOf(Graphic* g) {
  return Up(g, [](PointerHandler&) { return true; });
}

}  // namespace

Selectable* EventSystem::selected() const { return dynamic_cast<Selectable*>(selected_.get()); }

void EventSystem::SetSelected(Selectable* s) {
  // Ends the old field's editing while it is still the selected one; selecting the same field
  // again does not end it.
  if (auto* old = dynamic_cast<InputField*>(selected_.get()); old && old != s) old->Deactivate();
  selected_ = s;
  if (auto* f = dynamic_cast<InputField*>(s)) f->Activate();
}

EventSystem::Pointer* EventSystem::Find(int id) {
  for (Pointer& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

void EventSystem::Process(const InputState& in, Canvas& canvas) {
  overUi_ = false;
  // Pointers that no sample touches this frame stay unseen and are erased below, which forgets
  // lifted fingers.
  for (Pointer& p : pointers_) p.seen = false;
  std::vector<Sample> samples;
  bool mouseIsTouch = false;
  for (const input::Touch& t : in.touches()) {
    // A touch with this id stands for the mouse, so the separate mouse sample is left out and one
    // press is not handled twice.
    if (t.fingerId == -1) mouseIsTouch = true;
    const bool ended = t.phase == input::TouchPhase::Ended || t.phase == input::TouchPhase::Canceled;
    // An ended touch that was never tracked began and ended between two frames; marking it as
    // begun too lets a quick tap still press and click.
    const bool began = t.phase == input::TouchPhase::Began || (ended && !Find(t.fingerId));
    samples.push_back({t.fingerId, t.position, began, ended, !ended});
  }
  if (!mouseIsTouch)
    samples.push_back({PointerEventData::kMousePointer, in.mousePosition(),
                       in.GetMouseButtonDown(input::MouseButton::Left),
                       in.GetMouseButtonUp(input::MouseButton::Left), in.GetMouseButton(input::MouseButton::Left)});
  for (const Sample& s : samples) HandlePointer(s, canvas);
  std::erase_if(pointers_, [](const Pointer& p) { return !p.seen; });

  if (in.scroll() != Vec2{0, 0}) {
    // Only the topmost graphic's ancestors are asked, so a graphic in front keeps the wheel from
    // what lies behind it.
    auto hits = canvas.Raycast(in.mousePosition());
    if (!hits.empty())
      if (Component* c = Up(hits.front(), [](PointerHandler& h) { return h.WantsScroll(); })) {
        PointerEventData e;
        e.pointerId = PointerEventData::kMousePointer;
        e.position = in.mousePosition();
        e.scroll = in.scroll();
        AsHandler(c)->OnScroll(e);
      }
  }

  // A selected input field takes the keyboard whole: arrows and Enter do not navigate or submit
  // meanwhile.
  if (auto* field = dynamic_cast<InputField*>(selected_.get())) {
    if (field->isActiveAndEnabled()) field->ProcessKeys(in);
  } else {
    Navigate(in, canvas);
  }
}

// Handles hover, press, drag and release in that order, so a sample both pressed and released gets
// its down, up and click in one call.
void EventSystem::HandlePointer(const Sample& s, Canvas& canvas) {
  Pointer* p = Find(s.id);
  if (!p) {
    pointers_.push_back({});
    p = &pointers_.back();
    p->id = s.id;
    // A new pointer starts at the sample's position, which makes its first delta zero.
    p->position = s.position;
  }
  p->seen = true;
  const Vec2 delta = s.position - p->position;
  p->position = s.position;
  const auto hits = canvas.Raycast(s.position);
  Graphic* top = hits.empty() ? nullptr : hits.front();
  if (top) overUi_ = true;
  PointerEventData e;
  e.pointerId = s.id;
  e.position = s.position;
  e.delta = delta;
  e.pressPosition = p->pressPosition;

  Component* under = HandlerOf(top);
  // Only the mouse hovers; exit goes out before enter, so two widgets are not hovered at once.
  if (s.id == PointerEventData::kMousePointer && under != p->hover.get()) {
    if (PointerHandler* h = AsHandler(p->hover.get())) h->OnPointerExit(e);
    p->hover = under;
    if (PointerHandler* h = AsHandler(under)) h->OnPointerEnter(e);
  }

  if (s.pressed) {
    p->pressPosition = e.pressPosition = s.position;
    p->press = under;
    // The nearest handler that wants drags may be an ancestor of the pressed one, so press and
    // drag targets are kept apart.
    p->drag = Up(top, [](PointerHandler& h) { return h.WantsDrag(); });
    p->dragging = false;
    if (PointerHandler* h = AsHandler(under)) h->OnPointerDown(e);
    // Pressing selects the widget (an input field takes the keyboard); pressing nothing clears it.
    SetSelected(dynamic_cast<Selectable*>(under));
    // A widget that drags itself (a slider) follows at once.
    if (p->drag.get() && p->drag.get() == under) {
      p->dragging = true;
      AsHandler(under)->OnBeginDrag(e);
    }
  }

  if (s.held && !s.pressed) {
    // Distance is measured from the press, not the last frame, so slow movement adds up. At the
    // default of 10, exactly 10 pixels is not yet a drag.
    if (!p->dragging && p->drag.get() && glm::length(s.position - p->pressPosition) > dragThreshold) {
      p->dragging = true;
      AsHandler(p->drag.get())->OnBeginDrag(e);
    }
    if (p->dragging && delta != Vec2{0, 0})
      if (PointerHandler* h = AsHandler(p->drag.get())) h->OnDrag(e);
  }

  if (s.released) {
    PointerHandler* pressed = AsHandler(p->press.get());
    if (pressed) pressed->OnPointerUp(e);
    // A drag taken by another widget cancels the click, while a widget that drags itself can still
    // be clicked if released over itself.
    const bool dragAway = p->dragging && p->drag.get() != p->press.get();
    if (pressed && !dragAway && under == p->press.get()) pressed->OnPointerClick(e);
    if (p->dragging)
      if (PointerHandler* h = AsHandler(p->drag.get())) h->OnEndDrag(e);
    p->press.reset();
    p->drag.reset();
    p->dragging = false;
  }
}

void EventSystem::Navigate(const InputState& in, Canvas& canvas) {
  const auto& pad = in.gamepad();
  using input::GamepadButton;
  // Submit wins over movement in the same frame, even when nothing is selected.
  if (in.GetKeyDown(Key::Enter) || in.GetGamepadButtonDown(GamepadButton::South)) {
    if (Selectable* s = selected(); s && s->IsInteractable()) s->OnSubmit();
    return;
  }
  Vec2 dir{0, 0};
  if (in.GetKeyDown(Key::UpArrow) || in.GetGamepadButtonDown(GamepadButton::DpadUp)) dir = {0, 1};
  else if (in.GetKeyDown(Key::DownArrow) || in.GetGamepadButtonDown(GamepadButton::DpadDown)) dir = {0, -1};
  else if (in.GetKeyDown(Key::LeftArrow) || in.GetGamepadButtonDown(GamepadButton::DpadLeft)) dir = {-1, 0};
  else if (in.GetKeyDown(Key::RightArrow) || in.GetGamepadButtonDown(GamepadButton::DpadRight)) dir = {1, 0};
  (void)pad;
  if (dir == Vec2{0, 0}) return;
  auto centre = [](Selectable* s) {
    auto* rt = s->gameObject().GetComponent<RectTransform>();
    return rt ? rt->rect().center() : Vec2{0, 0};
  };
  std::vector<Selectable*> all = canvas.gameObject().GetComponentsInChildren<Selectable>();
  Selectable* from = selected();
  if (!from) {
    // Nothing selected yet: start at the first widget that responds.
    for (Selectable* s : all)
      if (s->IsInteractable()) return SetSelected(s);
    return;
  }
  const Vec2 c = centre(from);
  Selectable* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (Selectable* s : all) {
    if (s == from || !s->IsInteractable()) continue;
    const Vec2 d = centre(s) - c;
    const float along = glm::dot(d, dir);
    // Drops widgets level with or behind the current one in the pressed direction.
    if (along <= 0) continue;
    // Sideways distance counts double: moving right, an offset of (100, 0) scores 100 and (60, 30)
    // scores 60 + 60 = 120, so the farther but aligned widget wins. On a tie the earlier one
    // stays; with no candidate the selection does not move.
    const float score = along + 2 * std::abs(dir.x != 0 ? d.y : d.x);  // prefer straight ahead
    if (score < bestScore) bestScore = score, best = s;
  }
  if (best) SetSelected(best);
}

}  // namespace engine::ui
