#pragma once
// A text label as the localisation sees it; the interface layer implements
// it on its text widgets (usually as a component of the same object).
#include <string>

namespace game {

class TextLabel {
 public:
  virtual ~TextLabel() = default;
  virtual std::string GetText() const = 0;
  virtual void SetText(std::string text) = 0;
};

}  // namespace game
