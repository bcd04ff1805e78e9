#pragma once
// A dropdown as the localisation sees it; the interface layer implements it
// on its dropdown widgets (usually as a component of the same object).
#include <string>

namespace game {

class OptionDropdown {
 public:
  virtual ~OptionDropdown() = default;
  virtual int OptionCount() const = 0;
  virtual std::string OptionText(int index) const = 0;
  virtual void SetOptionText(int index, std::string text) = 0;
  // Index of the selected option.
  virtual int value() const = 0;
  // The text shown for the selected option while the list is closed.
  virtual void SetCaptionText(std::string text) = 0;
  // Redraws the closed dropdown from its options and value.
  virtual void RefreshShownValue() = 0;
};

}  // namespace game
