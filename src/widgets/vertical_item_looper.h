#pragma once
// VerticalItemLooper: a vertical ticker. Every few seconds its items move up one row together;
// the item that passes the top row goes back below the bottom.
#include <vector>

#include "engine/component.h"
#include "engine/routine.h"
#include "engine/transform.h"

namespace widgets {

class VerticalItemLooper : public engine::Behaviour {
 public:
  std::vector<engine::Weak<engine::RectTransform>> items;
  float itemHeight = 100;
  float moveInterval = 3;
  float moveDuration = 0.5f;

 protected:
  void Start() override { StartRoutine(Loop()); }

 private:
  engine::Routine Loop();
  engine::Routine MoveUp();
};

}  // namespace widgets
