#pragma once
// A button: a click (pointer released over it, or submit) runs onClick's operations.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Button : public Selectable {
 public:
  UiEvent<> onClick;

  // Clicks it as a player would (ignored when it does not respond).
  void Press();

  void OnPointerClick(const PointerEventData&) override { Press(); }
  void OnSubmit() override { Press(); }
};

}  // namespace engine::ui
