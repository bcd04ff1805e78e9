/*
 * Restores, edits and stores the places of the touch controls. OnStart records the placed
 * positions as defaults before it applies the stored ones, so ResetDefault can return to them
 * later. In the editor OnUpdate turns the pointer into a drag of one control and ends each frame
 * with Store. The index in objects ties a control to its default and to its stored keys, so the
 * order of that list must stay the same between runs.
 */
#include "game/hud/CustomMobileControls.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/persistence/MyPlayerPrefs.h"

namespace game {

namespace {

// Control 2 has the keys "mobileui2x" and "mobileui2y".
std::string Key(size_t i, char axis) { return "mobileui" + std::to_string(i) + axis; }

engine::ui::RectTransform* Rect(engine::Transform* t) {
  return t ? t->gameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
}

}  // namespace

CustomMobileControls* CustomMobileControls::instance(const engine::World& world) {
  return world.Get<CustomMobileControls>();
}

void CustomMobileControls::OnDestroy() {
  // Clears the entry only while it still points here, so a newer instance that has registered
  // itself stays.
  if (world().Get<CustomMobileControls>() == this) world().Set<CustomMobileControls>(nullptr);
}

void CustomMobileControls::OnStart() {
  world().Set<CustomMobileControls>(this);
  defaults_.clear();
  for (engine::Transform* t : objects) {
    engine::ui::RectTransform* r = Rect(t);
    // A missing control gets an entry too, which keeps defaults_ in step with objects.
    defaults_.push_back(r ? r->anchoredPosition : engine::Vec2{0, 0});
  }
  MyPlayerPrefs* prefs = MyPlayerPrefs::instance(world());
  // While the flag is 0, stored positions are ignored and the defaults stay. The editor sets it to
  // 1, so that the next start reads what its frames have stored.
  if (!prefs || prefs->GetInt("resetMobile") == 0) {
    engine::Log::Info("resetted");
    if (isEditable && prefs) prefs->SetInt("resetMobile", 1);
    return;
  }
  for (size_t i = 0; i < objects.size(); ++i) {
    engine::ui::RectTransform* r = Rect(objects[i]);
    if (!r) {
      engine::Log::Warning("touch layout: control " + std::to_string(i) + " is missing");
      continue;
    }
    if (!prefs->HasKey(Key(i, 'x')) || !prefs->HasKey(Key(i, 'y'))) {
      engine::Log::Warning("touch layout: no stored position for control " + std::to_string(i));
      continue;
    }
    const engine::Vec2 p{prefs->GetFloat(Key(i, 'x')), prefs->GetFloat(Key(i, 'y'))};
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      engine::Log::Warning("touch layout: the stored position of control " + std::to_string(i) + " is not a number");
      continue;
    }
    r->anchoredPosition = p;
  }
}

// Writes the layout; the file is rewritten only when a position changed,
// not on every frame of the editor.
void CustomMobileControls::Store() {
  MyPlayerPrefs* prefs = MyPlayerPrefs::instance(world());
  if (!prefs) return;
  bool changed = false;
  // A key not stored yet counts as a change, so the first pass writes the whole layout.
  for (size_t i = 0; i < objects.size(); ++i)
    if (engine::ui::RectTransform* r = Rect(objects[i]))
      changed |= !prefs->HasKey(Key(i, 'x')) || prefs->GetFloat(Key(i, 'x')) != r->anchoredPosition.x ||
                 !prefs->HasKey(Key(i, 'y')) || prefs->GetFloat(Key(i, 'y')) != r->anchoredPosition.y;
  if (!changed) return;
  for (size_t i = 0; i < objects.size(); ++i)
    if (engine::ui::RectTransform* r = Rect(objects[i])) {
      prefs->SetFloat(Key(i, 'x'), r->anchoredPosition.x, false);
      prefs->SetFloat(Key(i, 'y'), r->anchoredPosition.y, false);
    }
  prefs->SaveData();
}

void CustomMobileControls::OnUpdate() {
  if (!isEditable || !input) return;
  const engine::input::InputState& s = input->state();
  const bool touch = s.touchCount() > 0;
  const engine::Vec2 pointer = touch ? s.GetTouch(0).position : s.mousePosition();
  const bool pressed = touch ? s.GetTouch(0).phase == engine::input::TouchPhase::Began
                             : s.GetMouseButtonDown(engine::input::MouseButton::Left);
  const bool released = touch ? (s.GetTouch(0).phase == engine::input::TouchPhase::Ended ||
                                 s.GetTouch(0).phase == engine::input::TouchPhase::Canceled)
                              : s.GetMouseButtonUp(engine::input::MouseButton::Left);
  // Let go before the search for a new control, so a release always ends the drag.
  if (released) dragObject = -1;
  engine::ui::Canvas* canvas = engine::ui::Canvas::Find(world());
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  const float width = canvas ? canvas->screenSize().x : static_cast<float>(input->device().screenWidth);
  // Runs from the last control to the first and stops taking hits once one is held, so where two
  // overlap the later one wins.
  for (int i = static_cast<int>(objects.size()) - 1; i >= 0; --i) {
    engine::ui::RectTransform* r = Rect(objects[static_cast<size_t>(i)]);
    if (!r) continue;
    const engine::Vec2 centre = r->rect().center() * scale;
    // The grab circle is a little wider than half the control's height: a height of 190 at scale 1
    // gives a radius of about 100 pixels.
    if (dragObject == -1 && pressed && glm::length(pointer - centre) < r->size().y / 1.9f * scale) {
      dragObject = i;
      // Remembers where the control was gripped, so that it does not jump to centre itself under
      // the pointer.
      dragOffset = pointer - centre;
    }
  }
  if (dragObject >= 0 && !released) {
    // On a screen 1000 wide, control 1 follows while the pointer is below 500 and control 2 while
    // it is above. Past the middle the control waits in place but remains held.
    const bool allowed = dragObject == 1 ? pointer.x < width * 0.5f : dragObject == 2 ? pointer.x > width * 0.5f : true;
    engine::ui::RectTransform* r = Rect(objects[static_cast<size_t>(dragObject)]);
    if (allowed && r) {
      const engine::Vec2 centre = r->rect().center() * scale;
      // The pointer is in pixels and the anchored position in canvas units: at scale 2, a move of
      // 30 pixels shifts the control by 15.
      r->anchoredPosition += (pointer - dragOffset - centre) / scale;
      // The next step is measured from the rect, so the layout is brought up to date at once.
      if (canvas) canvas->Layout();
    }
  }
  Store();
}

void CustomMobileControls::ResetDefault() {
  if (MyPlayerPrefs* prefs = MyPlayerPrefs::instance(world())) prefs->SetInt("resetMobile", 0);
  // Before OnStart has filled defaults_ this loop moves nothing.
  for (size_t i = 0; i < objects.size() && i < defaults_.size(); ++i)
    if (engine::ui::RectTransform* r = Rect(objects[i])) r->anchoredPosition = defaults_[i];
  // Drops a drag in progress, which would pull the control away from its default again.
  dragObject = -1;
  // As a fresh editor would: the defaults are the stored layout from now on.
  if (isEditable) {
    if (MyPlayerPrefs* prefs = MyPlayerPrefs::instance(world())) prefs->SetInt("resetMobile", 1);
    Store();
  }
}

}  // namespace game
