/*
 * Plays the interface's click: on start it hooks one shared listener to the buttons, dropdowns and
 * toggles under the world's canvas, and their events end in PlaySound. Two flags silence
 * PlaySound: firstFrame, which EndFirstFrame clears a frame after start, and soundPlayedThisFrame,
 * which a click sets and OnLateUpdate resets.
 */
#include "game/hud/UISound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Toggle.h"

namespace game {

UISound* UISound::instance(const engine::World& world) { return world.Get<UISound>(); }

void UISound::OnCreate() { world().Set<UISound>(this); }

// Clears the slot only while it still holds this object, so a later UISound that took it stays
// registered.
void UISound::OnDestroy() {
  if (world().Get<UISound>() == this) world().Set<UISound>(nullptr);
}

void UISound::OnStart() {
  if (engine::ui::Canvas* canvas = engine::ui::Canvas::Find(world())) Bind(canvas->gameObject());
  StartRoutine(EndFirstFrame());
}

void UISound::Bind(engine::GameObject& root) {
  // The controls may outlive the sound.
  const engine::Handle<UISound> self(this);
  auto play = [self] {
    if (self) self->PlaySound();
  };
  for (auto* b : root.GetComponentsInChildren<engine::ui::Button>(true)) b->onClick.AddListener(play);
  for (auto* d : root.GetComponentsInChildren<engine::ui::Dropdown>(true))
    d->onValueChanged.AddListener([play](int) { play(); });
  for (auto* t : root.GetComponentsInChildren<engine::ui::Toggle>(true))
    t->onValueChanged.AddListener([play](bool) { play(); });
}

engine::Routine UISound::EndFirstFrame() {
  co_await engine::NextFrame{};
  firstFrame = false;
}

void UISound::PlaySound() {
  if (firstFrame || soundPlayedThisFrame) return;
  soundPlayedThisFrame = true;
  ++clicks;
  if (buttonSound && buttonSound->clip) buttonSound->Play();
}

}  // namespace game
