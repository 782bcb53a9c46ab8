#pragma once
#include "engine/math.h"
#include "engine/object.h"
#include "engine/pointer.h"
#include "engine/signal.h"
#include "engine/transform.h"
#include "engine/ui/selectable.h"

namespace engine {

// ScrollRect: moves its content inside the viewport (its own rect when no viewport is set).
// Normalized positions run 0..1: vertical 1 is the top, horizontal 0 the left edge.
class ScrollRect : public Behaviour,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  static constexpr bool kRequiresRectTransform = true;
  ScrollRect() = default;
  ScrollRect(const ScrollRect&) = default;

  Weak<RectTransform> content;
  Weak<RectTransform> viewport;
  bool horizontal = false;
  bool vertical = true;
  Signal<Vector2> onValueChanged;

  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float v);
  float horizontalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float v);
  Vector2 normalizedPosition() const {
    return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
  }
  void StopMovement() {}

  void OnBeginDrag(PointerEvent& e) override;
  void OnDrag(PointerEvent& e) override;
  void OnEndDrag(PointerEvent& e) override;
  void RemapReferences(const CloneMap& map) override;

 private:
  Rect ViewBounds() const;
  Rect ContentBounds() const;  // in the viewport's space
  void Clamp();
  void Notify();
};

}  // namespace engine
