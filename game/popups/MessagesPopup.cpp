/*
 * Splits a message into text and link in Show and opens the kept link on a click; OnCreate has to
 * run first, because it finds the widgets that Show fills.
 */
#include "game/popups/MessagesPopup.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/services/Announcement.h"
#include "game/services/WebLink.h"

namespace game {

void MessagesPopup::OnCreate() {
  Popup::OnCreate();
  primaryButton = ChildButton("Link Button");
  input = ChildText("Message");
  if (primaryButton) {
    primaryButton->gameObject().SetActive(false);
    engine::Handle<MessagesPopup> self(this);
    primaryButton->onClick.AddListener([self] {
      if (MessagesPopup* p = self.get()) p->ButtonClicked();
    });
  }
}

void MessagesPopup::Show(const std::string& message) {
  const Announcement a = Announcement::Read(message);
  if (input) input->SetText(a.text);
  embedLink = a.link;
  // Show may run again for a newer message, so an empty link also hides a button shown earlier.
  if (primaryButton) primaryButton->gameObject().SetActive(!embedLink.empty());
}

void MessagesPopup::ButtonClicked() {
  if (!embedLink.empty()) WebLink::Open(world(), embedLink);
  DismissPopup();
}

}  // namespace game
