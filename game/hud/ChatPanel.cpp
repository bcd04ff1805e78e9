/*
 * Passes typed text to the local player's chat command and shows the lines it is given. The end of
 * an edit arrives through the listener added in OnStart, which sends or clears the line and leaves
 * a flag for OnUpdate; OnUpdate then matches the soldier's action map to the typing state.
 */
#include "game/hud/ChatPanel.h"

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/control/PlayerInput.h"
#include "game/soldier/MultiplayerPlayer.h"

namespace game {

void ChatPanel::AddLine(const std::string& line) {
  lines_.push_back(line);
  while (lines_.size() > kLines) lines_.pop_front();
  if (!linesText) return;
  std::string text;
  for (const std::string& l : lines_) {
    if (!text.empty()) text += '\n';
    text += l;
  }
  linesText->SetText(std::move(text));
}

void ChatPanel::OnStart() {
  if (!input) return;
  input->onEndEdit.AddListener([this](const std::string&) {
    const bool enter = devices && devices->state().GetKeyDown(engine::input::Key::Enter);
    if (enter) Send();
    else input->SetTextWithoutNotify("");
    endedThisFrame_ = true;
  });
}

void ChatPanel::BeginTyping() {
  if (!input || input->isFocused()) return;
  if (events)
    events->SetSelected(input);
  else
    input->Activate();
}

bool ChatPanel::typing() const { return input && input->isFocused(); }

void ChatPanel::Send() {
  if (!input) return;
  const std::string text = input->text();
  input->SetTextWithoutNotify("");
  if (text.empty()) return;
  if (MultiplayerPlayer* me = MultiplayerPlayer::playerInstance(world())) me->CmdChat(text);
}

void ChatPanel::OnUpdate() {
  if (!devices) return;
  // A line selected in the event system gets its keys there; feeding them here as well would
  // handle each one twice.
  if (typing() && (!events || events->selected() != input)) input->ProcessKeys(devices->state());
  // Read after ProcessKeys, so that an edit ended there already counts in this frame and its Enter
  // does not reopen the line.
  const bool ended = endedThisFrame_;
  endedThisFrame_ = false;
  if (!ended && !typing() && devices->state().GetKeyDown(engine::input::Key::Enter)) BeginTyping();
  SetSoldierInput(!typing());
}

void ChatPanel::OnDisable() {
  if (input) input->Deactivate();
  // Gives the map back here, or hiding the panel while typing would leave it off.
  SetSoldierInput(true);
}

// The action map's text focus: the soldier's map is off while the line is typed.
void ChatPanel::SetSoldierInput(bool on) {
  // While nothing has to change, on and mapOff_ differ; equal values mean a switch is due.
  if (on != mapOff_) return;
  PlayerInput* pi = PlayerInput::instance(world());
  if (!pi) return;
  if (on)
    pi->actions().Player().Enable();
  else
    pi->actions().Player().Disable();
  mapOff_ = !on;
}

}  // namespace game
