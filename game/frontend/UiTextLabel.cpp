/*
 * Adapts engine text and dropdown widgets to the interfaces the translators work through, and fits
 * whole screens with both. An adapter resolves its widget anew on every call; when there is none,
 * it reads as empty or zero and ignores writes. TranslateScreen first walks the tree for plain
 * texts, then handles the dropdowns by name, since the walk stops at every dropdown it meets.
 */
#include "game/frontend/UiTextLabel.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/localisation/DropdownTranslator.h"
#include "game/localisation/TextTranslator.h"

namespace game {

engine::ui::Text* UiTextLabel::Target() const { return text ? text : gameObject().GetComponent<engine::ui::Text>(); }

std::string UiTextLabel::GetText() const {
  engine::ui::Text* t = Target();
  return t ? t->text() : std::string();
}

void UiTextLabel::SetText(std::string value) {
  if (engine::ui::Text* t = Target()) t->SetText(std::move(value));
}

engine::ui::Dropdown* UiOptionDropdown::Target() const { return gameObject().GetComponent<engine::ui::Dropdown>(); }

int UiOptionDropdown::OptionCount() const {
  engine::ui::Dropdown* d = Target();
  return d ? static_cast<int>(d->options.size()) : 0;
}

std::string UiOptionDropdown::OptionText(int index) const {
  engine::ui::Dropdown* d = Target();
  // Valid indices run from 0 to the option count less one: with three options, 2 is the last, and
  // -1 or 3 gives an empty string.
  if (!d || index < 0 || index >= static_cast<int>(d->options.size())) return {};
  return d->options[static_cast<std::size_t>(index)].text;
}

void UiOptionDropdown::SetOptionText(int index, std::string text) {
  engine::ui::Dropdown* d = Target();
  if (!d || index < 0 || index >= static_cast<int>(d->options.size())) return;
  d->options[static_cast<std::size_t>(index)].text = std::move(text);
}

int UiOptionDropdown::value() const {
  engine::ui::Dropdown* d = Target();
  return d ? d->value() : 0;
}

void UiOptionDropdown::SetCaptionText(std::string text) {
  engine::ui::Dropdown* d = Target();
  if (d && d->captionText) d->captionText->SetText(std::move(text));
}

void UiOptionDropdown::RefreshShownValue() {
  if (engine::ui::Dropdown* d = Target()) d->RefreshShownValue();
}

namespace {

void Walk(engine::GameObject& o, const std::vector<std::string>& skip) {
  if (o.GetComponent<engine::ui::Dropdown>() || o.GetComponent<engine::ui::InputField>()) return;
  // A skipped name cuts off its whole subtree, not just the object itself.
  if (std::find(skip.begin(), skip.end(), o.name()) != skip.end()) return;
  // The translator check keeps a second run from adding another pair to the same text.
  if (o.GetComponent<engine::ui::Text>() && !o.GetComponent<TextTranslator>()) {
    o.AddComponent<UiTextLabel>();
    o.AddComponent<TextTranslator>();
  }
  for (engine::Transform* child : o.transform().children()) Walk(child->gameObject(), skip);
}

}  // namespace

void TranslateScreen(engine::GameObject& root, const std::vector<std::string>& skip,
                     const std::vector<std::string>& dropdowns) {
  Walk(root, skip);
  for (const std::string& name : dropdowns) {
    engine::Transform* t = root.transform().Find(name);
    // Names not found and dropdowns that already have a translator are passed over, so the call
    // can be repeated for a screen.
    if (!t || t->gameObject().GetComponent<DropdownTranslator>()) continue;
    t->gameObject().AddComponent<UiOptionDropdown>();
    t->gameObject().AddComponent<DropdownTranslator>();
  }
}

}  // namespace game
