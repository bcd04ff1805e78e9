/*
 * Keeps the entered text apart from what the label shows. Typed and assigned text both pass
 * through Accept, and Refresh then rewrites the label and placeholder.
 */
#include "engine/ui/InputField.h"

#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/text/RichText.h"

namespace engine::ui {

void InputField::SetTextWithoutNotify(std::string text) {
  text_ = Accept("", text);
  Refresh();
}

void InputField::SetText(std::string text) {
  // Compared after filtering, so text reduced to the old value does not notify.
  const std::string old = text_;
  SetTextWithoutNotify(std::move(text));
  if (text_ != old) onValueChanged.Invoke(text_);
}

void InputField::Activate() {
  if (!IsInteractable()) return;
  focused_ = true;
  Refresh();
}

void InputField::Deactivate() {
  // Lets onEndEdit fire once per edit, however often this is called.
  if (!focused_) return;
  focused_ = false;
  Refresh();
  onEndEdit.Invoke(text_);
}

std::string InputField::Accept(const std::string& current, const std::string& typed) const {
  std::u32string cur = DecodeUtf8(current);
  for (char32_t c : DecodeUtf8(typed)) {
    if (c < 0x20 || c == 0x7F) continue;  // no control characters in a one-line field
    // Rejected characters use up none of the limit. For an integer field holding "12", typing
    // "-3a4" gives "1234": the minus is only taken first.
    if (characterLimit > 0 && static_cast<int>(cur.size()) >= characterLimit) break;
    switch (contentType) {
      case ContentType::IntegerNumber:
        if (!(c >= '0' && c <= '9') && !(c == '-' && cur.empty())) continue;
        break;
      case ContentType::DecimalNumber:
        if (!(c >= '0' && c <= '9') && !(c == '-' && cur.empty()) &&
            !(c == '.' && cur.find(U'.') == std::u32string::npos))
          continue;
        break;
      case ContentType::Alphanumeric:
        // The range check must come first, as isalnum is undefined for values beyond unsigned
        // char.
        if (c >= 0x80 || !std::isalnum(static_cast<int>(c))) continue;
        break;
      case ContentType::Standard: break;
    }
    cur.push_back(c);
  }
  return EncodeUtf8(cur);
}

void InputField::ProcessKeys(const input::InputState& in) {
  if (!focused_) return;
  using input::Key;
  std::string next = text_;
  if (!in.text().empty()) next = Accept(next, in.text());
  if (in.GetKeyDown(Key::Backspace) && !next.empty()) {
    // Decoded so that Backspace removes a whole code point, not one byte of it.
    std::u32string u = DecodeUtf8(next);
    u.pop_back();
    next = EncodeUtf8(u);
  }
  // A character typed and erased in the same frame leaves the text equal, so nobody is notified.
  if (next != text_) {
    text_ = next;
    Refresh();
    onValueChanged.Invoke(text_);
  }
  // Comes last, so onEndEdit receives this frame's typing as well.
  if (in.GetKeyDown(Key::Enter) || in.GetKeyDown(Key::Escape)) Deactivate();
}

void InputField::Refresh() {
  if (textComponent) {
    textComponent->richText = false;  // what a player types is shown as typed
    // The trailing bar marks the cursor in the label only; `text_` never gains it.
    textComponent->SetText(focused_ ? text_ + "|" : text_);
  }
  if (placeholder) placeholder->SetActive(text_.empty() && !focused_);
}

void InputField::OnLateUpdate() {
  Selectable::OnLateUpdate();
  // Repeated here so that a label or placeholder assigned directly to the public fields catches
  // up.
  Refresh();
}

}  // namespace engine::ui
