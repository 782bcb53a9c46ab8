/*
 * Keeps a number within a range and maps pointer positions onto it. Changes from code, range edits
 * and drags all end in Set, which constrains the value and notifies only on a real change.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"

namespace engine {

float Slider::Constrain(float v) const {
  // NaN would pass through the clamp and never equal the stored value, so it is replaced first.
  if (std::isnan(v)) v = min_;
  // std::clamp needs its bounds in order, and min_ may exceed max_.
  v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
  // The setters round both ends in whole mode, so rounding cannot leave the range.
  return whole_ ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
  const float next = Constrain(v);
  if (next == value_) return;
  value_ = next;
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) {
  Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
  Set(v, false);
}

void Slider::SetMinValue(float v) {
  min_ = whole_ ? std::round(v) : v;
  // Pulls the value into the new range: raising the minimum from 0 to 5 in 0..10 moves a value of
  // 2 to 5 and notifies.
  Set(value_, true);
}

void Slider::SetMaxValue(float v) {
  max_ = whole_ ? std::round(v) : v;
  Set(value_, true);
}

void Slider::SetWholeNumbers(bool v) {
  whole_ = v;
  if (v) {
    min_ = std::round(min_);
    max_ = std::round(max_);
  }
  Set(value_, true);
}

float Slider::normalizedValue() const {
  if (max_ == min_) return 0;
  return (value_ - min_) / (max_ - min_);
}

void Slider::SetNormalizedValue(float t) {
  Set(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f), true);
}

void Slider::SetFromPointer(const PointerEvent& e) {
  if (!IsInteractable()) return;
  const RectTransform* rt = gameObject()->rectTransform();
  if (!rt) return;
  const Rect r = rt->WorldRect();
  float t = 0;
  switch (direction) {
    case SliderDirection::LeftToRight:
      t = r.width > 0 ? (e.position.x - r.x) / r.width : 0;
      break;
    case SliderDirection::RightToLeft:
      // For a rect at x 100 with width 200, a pointer at 150 gives 1 - 0.25 = 0.75.
      t = r.width > 0 ? 1 - (e.position.x - r.x) / r.width : 0;
      break;
    case SliderDirection::BottomToTop:
      t = r.height > 0 ? (e.position.y - r.y) / r.height : 0;
      break;
    case SliderDirection::TopToBottom:
      t = r.height > 0 ? 1 - (e.position.y - r.y) / r.height : 0;
      break;
  }
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEvent& e) {
  SetFromPointer(e);
  e.used = true;
}

void Slider::OnDrag(PointerEvent& e) {
  SetFromPointer(e);
}

}  // namespace engine
