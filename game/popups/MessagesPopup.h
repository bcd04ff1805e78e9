#pragma once
// The announcement popup: its text field ("Message") shows the lobby's
// latest message without its "~"; the link button ("Link Button") shows
// only when the message holds a closed link, opens exactly that link and
// dismisses the popup.
#include <string>

#include "game/popups/Popup.h"

namespace engine::ui {
class Text;
}

namespace game {

class MessagesPopup : public Popup {
 public:
  std::string embedLink;
  engine::ui::Button* primaryButton = nullptr;
  engine::ui::Text* input = nullptr;

  void OnCreate() override;
  // Fills the popup from the message (Announcement::Read).
  void Show(const std::string& message);
  void ButtonClicked();
};

}  // namespace game
