#pragma once
// The feedback popup: "Feedback Input" takes the text, "Send Button" sends it
// once through the world's LobbyMessages. While a request is out the button
// does not respond and further sends do nothing; an accepted answer (with
// its coin reward, FeedbackReply) dismisses the popup, a refused one lets the
// player try again with the text kept.
#include "game/popups/Popup.h"

namespace engine::ui {
class InputField;
}

namespace game {

class FeedbackPopup : public Popup {
 public:
  engine::ui::InputField* feedbackInput = nullptr;
  engine::ui::Button* sendButton = nullptr;
  bool sendingFeedback = false;

  void OnCreate() override;
  void SendFeedback();

 private:
  void Answered(bool delivered, const std::string& body);
};

}  // namespace game
