#pragma once
// Layout groups place their active children in a row, a column or a grid; a content size
// fitter grows a container to fit them. Rebuilds happen in LateUpdate when marked, or at once.
#include "engine/component.h"
#include "engine/math.h"
#include "engine/ui/text.h"

namespace engine {

class RectTransform;

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Behaviour {
 public:
  static constexpr bool kRequiresRectTransform = true;
  RectOffset padding;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  // Places the last child first (a chat list whose first entry, the newest, sits at the end).
  bool reverseArrangement = false;
  // Placed children and the size they need (width, height) including padding.
  virtual Vector2 Arrange() = 0;
  void MarkForRebuild() { dirty_ = true; }

 protected:
  void OnEnable() override { dirty_ = true; }
  void LateUpdate() override;
  bool dirty_ = true;
};

class VerticalLayoutGroup : public LayoutGroup {
 public:
  Vector2 Arrange() override;
};

class HorizontalLayoutGroup : public LayoutGroup {
 public:
  Vector2 Arrange() override;
};

class GridLayoutGroup : public LayoutGroup {
 public:
  Vector2 cellSize{100, 100};
  Vector2 cellSpacing{0, 0};
  int constraintCount = 0;  // fixed column count; 0 fits as many as the width allows
  Vector2 Arrange() override;
};

enum class FitMode { Unconstrained, PreferredSize };

class ContentSizeFitter : public Behaviour {
 public:
  static constexpr bool kRequiresRectTransform = true;
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::PreferredSize;
};

class LayoutRebuilder {
 public:
  // Arranges the layout group on rect (if any) and its nested groups, innermost first, and
  // applies a content size fitter on the same object.
  static void ForceRebuildLayoutImmediate(RectTransform& rect);
  static void MarkLayoutForRebuild(RectTransform& rect);
};

}  // namespace engine
