#pragma once
// JackpotCounter: a running jackpot amount on a tile. It shows its start value at once, then adds
// one every `delay` seconds for as long as its text lives (parked tiles keep counting).
#include <cstdint>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui.h"

namespace lobby {

class JackpotCounter : public engine::Behaviour {
 public:
  engine::Weak<engine::Text> textUI;
  std::int64_t currentValue = 0;
  float delay = 1.0f;

  void Initialize(engine::Text* text, std::int64_t startValue, float stepDelay);

 private:
  engine::Routine Count();
  void Show();
};

}  // namespace lobby
