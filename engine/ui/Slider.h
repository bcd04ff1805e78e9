#pragma once
// A value between minValue and maxValue chosen by dragging along the
// widget's width; `fillRect` grows and `handleRect` moves with it.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class RectTransform;

class Slider : public Selectable {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  RectTransform* fillRect = nullptr;
  RectTransform* handleRect = nullptr;
  UiEvent<float> onValueChanged;

  float value() const { return value_; }
  float normalizedValue() const;
  // Clamped (and rounded for whole numbers); notifies when it changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);

  void OnPointerDown(const PointerEventData& e) override;
  bool WantsDrag() const override { return true; }
  void OnDrag(const PointerEventData& e) override;
  void OnStart() override { UpdateVisuals(); }

 private:
  float Clean(float v) const;
  void SetFromPointer(Vec2 screen);
  void UpdateVisuals();
  float value_ = 0;
};

}  // namespace engine::ui
