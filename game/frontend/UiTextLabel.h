#pragma once
// The localisation's view of the interface's widgets: a text widget as a
// TextLabel and a dropdown widget as an OptionDropdown, each a component on
// the widget's own object, so the translators find them there.
#include <string>

#include "engine/core/Component.h"
#include "game/localisation/OptionDropdown.h"
#include "game/localisation/TextLabel.h"

namespace engine::ui {
class Dropdown;
class Text;
}  // namespace engine::ui

namespace game {

class UiTextLabel : public engine::Component, public TextLabel {
 public:
  engine::ui::Text* text = nullptr;  // the Text of this object when unset
  std::string GetText() const override;
  void SetText(std::string value) override;

 private:
  engine::ui::Text* Target() const;
};

class UiOptionDropdown : public engine::Component, public OptionDropdown {
 public:
  int OptionCount() const override;
  std::string OptionText(int index) const override;
  void SetOptionText(int index, std::string text) override;
  int value() const override;
  void SetCaptionText(std::string text) override;
  void RefreshShownValue() override;

 private:
  engine::ui::Dropdown* Target() const;
};

// Puts a label translator on every text below `root` that shows a fixed
// source text (not the captions and items of dropdowns, not the texts of
// input fields, not those named in `skip`), and a dropdown translator on
// each dropdown named in `dropdowns`.
void TranslateScreen(engine::GameObject& root, const std::vector<std::string>& skip,
                     const std::vector<std::string>& dropdowns);

}  // namespace game
