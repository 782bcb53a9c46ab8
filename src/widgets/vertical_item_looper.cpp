/*
 * Scrolls a column of items upward one row at a time, pausing between moves and sending the row
 * that leaves the top back to the bottom, without end.
 */
#include "widgets/vertical_item_looper.h"

#include <algorithm>

#include "engine/time.h"

namespace widgets {

engine::Routine VerticalItemLooper::Loop() {
  while (true) {
    co_await engine::WaitForSeconds(moveInterval);
    co_await MoveUp();
    // With four items of height 100, top is 300: rows at -100, 0, 100, 200 move to 0, 100, 200,
    // 300, and the last returns to -100.
    const float top = itemHeight * static_cast<float>(items.size() - 1);
    for (auto& item : items) {
      if (auto* rect = item.get(); rect && rect->anchoredPosition.y >= top) {
        rect->anchoredPosition.y = -itemHeight;
      }
    }
  }
}

engine::Routine VerticalItemLooper::MoveUp() {
  std::vector<float> starts;
  // A missing item still gets an entry, so the indices match in the loop below.
  for (auto& item : items) starts.push_back(item.get() ? item.get()->anchoredPosition.y : 0);
  float elapsed = 0;
  // Waits at least one frame, even when moveDuration is 0.
  do {
    co_await engine::NextFrame{};
    elapsed += engine::Time::deltaTime();
    const float t = moveDuration > 0 ? std::clamp(elapsed / moveDuration, 0.0f, 1.0f) : 1.0f;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (auto* rect = items[i].get()) rect->anchoredPosition.y = starts[i] + itemHeight * t;
    }
  } while (elapsed < moveDuration);
}

}  // namespace widgets
