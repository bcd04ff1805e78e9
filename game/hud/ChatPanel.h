#pragma once
// The chat panel: the last lines the host sent and the line being typed.
// While the line has the keyboard, the soldier's action map is off, so typing
// never moves or fires; Enter sends the line through the local player's chat
// command, Escape drops it.
#include <deque>
#include <string>

#include "engine/core/Component.h"

namespace engine::input {
class InputSystem;
}
namespace engine::ui {
class EventSystem;
class InputField;
class Text;
}  // namespace engine::ui

namespace game {

class ChatPanel : public engine::Component {
 public:
  static constexpr std::size_t kLines = 8;

  engine::ui::Text* linesText = nullptr;
  engine::ui::InputField* input = nullptr;
  // Who hands the line the typed keys: the canvas's event system when it has
  // the line selected, else the panel itself from the devices.
  engine::ui::EventSystem* events = nullptr;
  engine::input::InputSystem* devices = nullptr;

  void AddLine(const std::string& line);
  const std::deque<std::string>& lines() const { return lines_; }
  // Gives the line the keyboard (Enter while the panel is shown).
  void BeginTyping();
  bool typing() const;
  // Sends the typed line, if any, and clears it.
  void Send();

  void OnStart() override;
  void OnUpdate() override;
  void OnDisable() override;

 private:
  void SetSoldierInput(bool on);
  std::deque<std::string> lines_;
  bool mapOff_ = false;
  bool endedThisFrame_ = false;  // the Enter that sent a line opens no new one
};

}  // namespace game
