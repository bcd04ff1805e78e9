/*
 * Wires the click sound and the close button, and ends the popup by timer or on request, with both
 * ways meeting in DismissPopup.
 */
#include "game/popups/Popup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/services/InterfaceClick.h"

namespace game {

void Popup::OnCreate() {
  engine::Handle<Popup> self(this);
  // Only buttons that exist at this moment get the listener, which is why the widgets must be
  // built first.
  for (engine::ui::Button* b : gameObject().GetComponentsInChildren<engine::ui::Button>(true)) {
    b->onClick.AddListener([self] {
      Popup* p = self.get();
      if (!p) return;
      if (auto* click = p->world().Get<InterfaceClick>()) click->PlayClick();
      else engine::Log::NotAvailable(p->world(), "the interface click sound");
    });
  }
  if (engine::ui::Button* close = ChildButton("Close"))
    close->onClick.AddListener([self] {
      if (Popup* p = self.get()) p->DismissPopup();
    });
}

void Popup::OnUpdate() {
  if (dontDestroy || dismissed_) return;
  countdown -= world().time().deltaTime;
  if (countdown <= 0) DismissPopup();
}

void Popup::DismissPopup() {
  if (dismissed_) return;
  // The countdown and a click can both ask for removal, so the flag lets only the first request
  // destroy the object and also stops the countdown.
  dismissed_ = true;
  world().Destroy(gameObject());
}

engine::ui::Button* Popup::ChildButton(const std::string& path) const { return Child<engine::ui::Button>(path); }
engine::ui::Text* Popup::ChildText(const std::string& path) const { return Child<engine::ui::Text>(path); }

}  // namespace game
