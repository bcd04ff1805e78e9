#pragma once
// A choice among options: pressed, it opens a list below itself (on top of
// everything, with a screen-wide blocker that closes it); choosing an item
// sets `value`, shows the option in `captionText` and notifies.
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Color.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class Button;
class Text;

class Dropdown : public Selectable {
 public:
  struct OptionData {
    std::string text;
    std::string sprite;
  };

  Text* captionText = nullptr;
  std::vector<OptionData> options;
  UiEvent<int> onValueChanged;
  float itemHeight = 44;
  float itemFontSize = 24;
  Color listColor{0.12f, 0.14f, 0.17f, 0.98f};
  Color itemColor{0.18f, 0.2f, 0.24f, 1};
  Color selectedItemColor{0.95f, 0.6f, 0.1f, 1};
  Color itemTextColor = Color::White();

  int value() const { return value_; }
  // Clamped to the options; notifies when it changes.
  void SetValue(int v);
  void SetValueWithoutNotify(int v);
  // Shows the selected option's text in the caption.
  void RefreshShownValue();
  void AddOptions(const std::vector<std::string>& texts);
  void ClearOptions();

  void Show();
  void Hide();
  bool IsExpanded() const;
  // The list's item for option i while expanded, else nullptr.
  Button* Item(int i) const;

  void OnPointerClick(const PointerEventData&) override;
  void OnSubmit() override;
  void OnDisable() override;
  void OnDestroy() override { Hide(); }

 private:
  int Clamp(int v) const;
  int value_ = 0;
  Handle<GameObject> list_, blocker_;
  std::vector<Handle<Button>> items_;
};

}  // namespace engine::ui
