#pragma once
// Null-tolerant helpers for the object lists a scene wires into its controllers: a scene may
// leave a list short or an entry empty, and the game code treats that as "nothing there".
#include <cstdint>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/ui/text.h"

namespace engine {

// The entry at `index`, or null when the index is outside the list.
template <class T>
T* At(const std::vector<T*>& list, std::int32_t index) {
  return index >= 0 && index < static_cast<std::int32_t>(list.size()) ? list[index] : nullptr;
}

inline void SetActive(GameObject* object, bool active) {
  if (object) object->SetActive(active);
}

inline void SetText(Text* label, const std::string& text) {
  if (label) label->text = text;
}

}  // namespace engine
