/*
 * Measures the start and end positions once, then moves the text left frame by frame and wraps it
 * around.
 */
#include "widgets/scroll_text_right_to_left.h"

#include "engine/time.h"
#include "engine/ui/layout.h"

namespace widgets {

void ScrollTextRightToLeft::Start() {
  auto* text = textRect.get();
  auto* parent = parentRect.get();
  if (!text || !parent) return;
  // The widths read below must come from a finished layout.
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*parent);
  startX_ = parent->rect().width;
  // With a parent 600 wide and a text 400 wide, x runs from 600 to -400, which takes 10 s at speed
  // 100.
  endX_ = -text->rect().width;
  text->anchoredPosition.x = startX_;
  ready_ = true;
}

void ScrollTextRightToLeft::Update() {
  auto* text = textRect.get();
  if (!ready_ || !text) return;
  text->anchoredPosition.x -= scrollSpeed * engine::Time::deltaTime();
  if (text->anchoredPosition.x <= endX_) text->anchoredPosition.x = startX_;
}

}  // namespace widgets
