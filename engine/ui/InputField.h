#pragma once
// A one-line text entry: selected by a press, it takes typed text (within
// its character limit and content type), Backspace, and Enter or Escape to
// finish. Its label shows the text; the placeholder shows while it is empty.
#include <string>

#include "engine/input/InputState.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class Text;

class InputField : public Selectable {
 public:
  enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };

  Text* textComponent = nullptr;
  GameObject* placeholder = nullptr;
  int characterLimit = 0;  // 0: no limit (code points)
  ContentType contentType = ContentType::Standard;
  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  void SetText(std::string text);  // notifies onValueChanged when it changes
  void SetTextWithoutNotify(std::string text);
  bool isFocused() const { return focused_; }

  void Activate();
  // Ends editing (onEndEdit) if it was being edited.
  void Deactivate();
  // Applies this frame's typing; the event system calls it while selected.
  void ProcessKeys(const input::InputState& input);

  void OnLateUpdate() override;

 private:
  // `typed` filtered by the content type and limit, appended to the text.
  std::string Accept(const std::string& current, const std::string& typed) const;
  void Refresh();

  std::string text_;
  bool focused_ = false;
};

}  // namespace engine::ui
