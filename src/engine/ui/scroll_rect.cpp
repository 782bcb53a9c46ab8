/*
 * Scrolls a content rect behind a view rect by shifting its anchored position. Both rects are
 * compared in world space with y pointing up, so a rect's y is its bottom edge. Dragging moves the
 * content, clamps it and then notifies; the setters compute a clamped target directly and notify
 * too.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>

#include "engine/game_object.h"

namespace engine {
namespace {

// Moves a transform by a world-space offset (the flat UI has no rotation between them).
void MoveBy(RectTransform& rt, Vector2 worldOffset) {
  const Transform* parent = rt.parent();
  const Vector3 s = parent ? parent->lossyScale() : Vector3{1, 1, 1};
  // Anchored positions are in the parent's scaled units: a world offset of 10 under a parent of
  // scale 2 moves by 5. A zero scale would divide by zero, so the offset is used as it is.
  rt.anchoredPosition.x += s.x != 0 ? worldOffset.x / s.x : worldOffset.x;
  rt.anchoredPosition.y += s.y != 0 ? worldOffset.y / s.y : worldOffset.y;
}

}  // namespace

Rect ScrollRect::ViewBounds() const {
  if (RectTransform* v = viewport.get()) return v->WorldRect();
  const RectTransform* own = gameObject()->rectTransform();
  return own ? own->WorldRect() : Rect{};
}

Rect ScrollRect::ContentBounds() const {
  RectTransform* c = content.get();
  return c ? c->WorldRect() : Rect{};
}

float ScrollRect::verticalNormalizedPosition() const {
  const Rect view = ViewBounds(), c = ContentBounds();
  const float hidden = c.height - view.height;
  // Nothing is hidden, so there is no range to divide by. Content shorter than the view and
  // aligned to its top has its bottom above the view's bottom, which reads as 1.
  if (hidden <= 0) return c.y > view.y ? 1.0f : 0.0f;
  return (view.y - c.y) / hidden;
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
  RectTransform* c = content.get();
  if (!c) return;
  const Rect view = ViewBounds(), bounds = ContentBounds();
  const float hidden = std::max(0.0f, bounds.height - view.height);
  // With the view at y 0 and height 100 and content of height 300, 200 is hidden: v = 1 puts the
  // content's bottom at -200, v = 0 at 0.
  const float wantedMin = view.y - std::clamp(v, 0.0f, 1.0f) * hidden;
  const float wantedTopAligned = view.y + view.height - bounds.height;
  MoveBy(*c, {0, (hidden > 0 ? wantedMin : wantedTopAligned) - bounds.y});
  Notify();
}

float ScrollRect::horizontalNormalizedPosition() const {
  const Rect view = ViewBounds(), c = ContentBounds();
  const float hidden = c.width - view.width;
  if (hidden <= 0) return c.x < view.x ? 1.0f : 0.0f;
  return (view.x - c.x) / hidden;
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) {
  RectTransform* c = content.get();
  if (!c) return;
  const Rect view = ViewBounds(), bounds = ContentBounds();
  const float hidden = std::max(0.0f, bounds.width - view.width);
  MoveBy(*c, {view.x - std::clamp(v, 0.0f, 1.0f) * hidden - bounds.x, 0});
  Notify();
}

void ScrollRect::Clamp() {
  RectTransform* c = content.get();
  if (!c) return;
  const Rect view = ViewBounds(), b = ContentBounds();
  Vector2 offset{0, 0};
  if (vertical) {
    const float hidden = b.height - view.height;
    // Content that fits is held to the top edge. Taller content may slide only while it covers the
    // view: in the case of 200 hidden, a bottom edge dragged to 30 is moved back to 0.
    if (hidden <= 0)
      offset.y = view.y + view.height - (b.y + b.height);
    else
      offset.y = std::clamp(b.y, view.y - hidden, view.y) - b.y;
  }
  if (horizontal) {
    const float hidden = b.width - view.width;
    if (hidden <= 0)
      offset.x = view.x - b.x;
    else
      offset.x = std::clamp(b.x, view.x - hidden, view.x) - b.x;
  }
  MoveBy(*c, offset);
}

void ScrollRect::Notify() {
  // Does not compare with the last position, so a drag held against an edge keeps raising the
  // event.
  onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnBeginDrag(PointerEvent& e) {
  e.used = true;
}

void ScrollRect::OnDrag(PointerEvent& e) {
  RectTransform* c = content.get();
  if (!c || !isActiveAndEnabled()) return;
  MoveBy(*c, {horizontal ? e.delta.x : 0.0f, vertical ? e.delta.y : 0.0f});
  // Clamped before notifying, so listeners read the corrected position.
  Clamp();
  Notify();
}

void ScrollRect::OnEndDrag(PointerEvent&) {}

void ScrollRect::RemapReferences(const CloneMap& map) {
  content = map.Remap(content);
  viewport = map.Remap(viewport);
}

}  // namespace engine
