/*
 * Passes the typed text from the input field to the lobby and handles the one answer that comes
 * back. A click reaches SendFeedback, which locks the popup and starts the request; Answered then
 * either applies the reply to the player's prefs and closes the popup, or unlocks it. The
 * callbacks hold a handle instead of a raw pointer, so they do nothing once the popup is gone.
 */
#include "game/popups/FeedbackPopup.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "game/persistence/MyPlayerPrefs.h"
#include "game/services/FeedbackReply.h"
#include "game/services/LobbyMessages.h"

namespace game {

void FeedbackPopup::OnCreate() {
  Popup::OnCreate();
  feedbackInput = Child<engine::ui::InputField>("Feedback Input");
  sendButton = ChildButton("Send Button");
  if (sendButton) {
    engine::Handle<FeedbackPopup> self(this);
    sendButton->onClick.AddListener([self] {
      if (FeedbackPopup* p = self.get()) p->SendFeedback();
    });
  }
}

void FeedbackPopup::SendFeedback() {
  if (sendingFeedback) return;
  LobbyMessages* lobby = world().Get<LobbyMessages>();
  if (!lobby) {
    engine::Log::NotAvailable(world(), "sending feedback");
    return;
  }
  // Set before the request starts, so that an answer arriving during the call itself could still
  // clear it.
  sendingFeedback = true;
  if (sendButton) sendButton->SetInteractable(false);
  const std::string text = feedbackInput ? feedbackInput->text() : std::string();
  engine::Handle<FeedbackPopup> self(this);
  lobby->SendFeedback(text, [self](bool delivered, const std::string& body) {
    // The popup may have been closed while the request was out.
    if (FeedbackPopup* p = self.get()) p->Answered(delivered, body);
  });
}

void FeedbackPopup::Answered(bool delivered, const std::string& body) {
  const FeedbackReply reply = FeedbackReply::Read(delivered, body);
  // The lock stays on here, so nothing more can be sent until the object is destroyed.
  if (reply.accepted) {
    if (MyPlayerPrefs* prefs = MyPlayerPrefs::instance(world())) reply.Apply(*prefs);
    DismissPopup();
    return;
  }
  sendingFeedback = false;
  if (sendButton) sendButton->SetInteractable(true);
}

}  // namespace game
