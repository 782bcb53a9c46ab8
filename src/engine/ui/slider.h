#pragma once
#include "engine/signal.h"
#include "engine/ui/selectable.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// Slider: a value between minValue and maxValue, set by code or by dragging along its rect.
class Slider : public Selectable, public IPointerDownHandler, public IDragHandler {
 public:
  Signal<float> onValueChanged;
  SliderDirection direction = SliderDirection::LeftToRight;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  bool wholeNumbers() const { return whole_; }
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetWholeNumbers(bool v);

  float value() const { return value_; }
  // Clamped to the range (and rounded when wholeNumbers); notifies when it changed.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void OnPointerDown(PointerEvent& e) override;
  void OnDrag(PointerEvent& e) override;

 private:
  float Constrain(float v) const;
  void Set(float v, bool notify);
  void SetFromPointer(const PointerEvent& e);
  float min_ = 0, max_ = 1, value_ = 0;
  bool whole_ = false;
};

}  // namespace engine
