/*
 * Computes positions for the active children of a container and the size they need together.
 * ForceRebuildLayoutImmediate works from the innermost objects outwards: each group's Arrange
 * places its children and returns the needed size, which a fitter on the same object may then
 * apply. Children are pinned to the parent's top-left corner, so their offsets from it hold when
 * the fitter resizes the parent afterwards.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"

namespace engine {
namespace {

struct Placed {
  RectTransform* rt;
  Vector2 size;  // scaled
};

// Inactive children and those without a RectTransform take no space. Sizes include the child's own
// scale: 200 by 50 at half scale counts as 100 by 25.
std::vector<Placed> LayoutChildren(GameObject* g) {
  std::vector<Placed> out;
  for (auto& c : g->children()) {
    if (!c->activeSelf()) continue;
    RectTransform* rt = c->rectTransform();
    if (!rt) continue;
    const Vector2 s = rt->size();
    out.push_back({rt, {s.x * rt->localScale.x, s.y * rt->localScale.y}});
  }
  return out;
}

// Puts a child's top-left corner at (x, -y) from its parent's top-left corner.
void PlaceTopLeft(RectTransform& rt, float x, float y) {
  rt.anchorMin = rt.anchorMax = {0, 1};
  const Rect r = rt.rect();
  // The rect is relative to the pivot, so its edges are subtracted out. A centred 100 by 40 child
  // at scale 1 has its rect start at (-50, -20); for x 10 and y 5 it gets the position (60, -25).
  rt.anchoredPosition = {x - r.x * rt.localScale.x, -y - (r.y + r.height) * rt.localScale.y};
}

// Relies on TextAnchor being declared row by row, three to a row. MiddleRight is 5, so with 60
// free it gives 60 horizontally (5 % 3 = 2) and 30 vertically (5 / 3 = 1). A child larger than the
// space stays at the start.
float AlignOffset(TextAnchor a, float free, bool horizontalAxis) {
  const int idx = static_cast<int>(a);
  const int part = horizontalAxis ? idx % 3 : idx / 3;  // 0 start, 1 middle, 2 end
  return free <= 0 ? 0 : free * 0.5f * static_cast<float>(part);
}

}  // namespace

void LayoutGroup::LateUpdate() {
  if (RectTransform* rt = gameObject()->rectTransform())
    LayoutRebuilder::ForceRebuildLayoutImmediate(*rt);
  dirty_ = false;
}

Vector2 VerticalLayoutGroup::Arrange() {
  RectTransform* own = gameObject()->rectTransform();
  auto kids = LayoutChildren(gameObject());
  // Reverses only this local list; the order in the hierarchy stays as it is.
  if (reverseArrangement) std::reverse(kids.begin(), kids.end());
  const float inner = own->size().x - padding.left - padding.right;
  float y = padding.top, widest = 0;
  for (std::size_t i = 0; i < kids.size(); ++i) {
    const auto& k = kids[i];
    PlaceTopLeft(*k.rt, padding.left + AlignOffset(childAlignment, inner - k.size.x, true), y);
    // Spacing goes between children, not after the last. Heights 40 and 60 with spacing 10 and
    // padding 5 run 5, 55, 115, and the bottom padding makes 120.
    y += k.size.y + (i + 1 < kids.size() ? spacing : 0);
    widest = std::max(widest, k.size.x);
  }
  return {widest + padding.left + padding.right, y + padding.bottom};
}

Vector2 HorizontalLayoutGroup::Arrange() {
  RectTransform* own = gameObject()->rectTransform();
  const auto kids = LayoutChildren(gameObject());
  const float inner = own->size().y - padding.top - padding.bottom;
  float x = padding.left, tallest = 0;
  for (std::size_t i = 0; i < kids.size(); ++i) {
    const auto& k = kids[i];
    PlaceTopLeft(*k.rt, x, padding.top + AlignOffset(childAlignment, inner - k.size.y, false));
    x += k.size.x + (i + 1 < kids.size() ? spacing : 0);
    tallest = std::max(tallest, k.size.y);
  }
  return {x + padding.right, tallest + padding.top + padding.bottom};
}

Vector2 GridLayoutGroup::Arrange() {
  RectTransform* own = gameObject()->rectTransform();
  const auto kids = LayoutChildren(gameObject());
  const float inner = own->size().x - padding.left - padding.right;
  int columns = constraintCount;
  // The last column needs no gap, so one is added to the width before dividing. Width 320 with
  // cells of 100 and gaps of 10 gives 330 / 110 = 3 columns.
  if (columns <= 0)
    columns = std::max(
        1, static_cast<int>(std::floor((inner + cellSpacing.x) / (cellSize.x + cellSpacing.x))));
  for (std::size_t i = 0; i < kids.size(); ++i) {
    const int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
    // Resized before placing, because the placement is computed from the child's rect.
    kids[i].rt->SetSize(cellSize);
    PlaceTopLeft(*kids[i].rt, padding.left + col * (cellSize.x + cellSpacing.x),
                 padding.top + row * (cellSize.y + cellSpacing.y));
  }
  // Rounds up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
  const int rows = kids.empty() ? 0 : (static_cast<int>(kids.size()) + columns - 1) / columns;
  const int usedCols = std::min<int>(columns, static_cast<int>(kids.size()));
  return {padding.left + padding.right + usedCols * cellSize.x +
              std::max(0, usedCols - 1) * cellSpacing.x,
          padding.top + padding.bottom + rows * cellSize.y + std::max(0, rows - 1) * cellSpacing.y};
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
  GameObject* g = rect.gameObject();
  // Nested containers go first, so their fitted sizes are final when this group measures them.
  // They are rebuilt even if this object has no enabled group.
  for (auto& c : g->children())
    if (c->activeSelf() && c->rectTransform()) ForceRebuildLayoutImmediate(*c->rectTransform());
  auto* group = g->GetComponent<LayoutGroup>();
  if (!group || !group->isActiveAndEnabled()) return;
  const Vector2 needed = group->Arrange();
  if (auto* fitter = g->GetComponent<ContentSizeFitter>(); fitter && fitter->isActiveAndEnabled()) {
    Vector2 size = rect.size();
    if (fitter->horizontalFit == FitMode::PreferredSize) size.x = needed.x;
    if (fitter->verticalFit == FitMode::PreferredSize) size.y = needed.y;
    rect.SetSize(size);
  }
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect) {
  for (GameObject* g = rect.gameObject(); g; g = g->parent())
    if (auto* group = g->GetComponent<LayoutGroup>()) group->MarkForRebuild();
}

}  // namespace engine
