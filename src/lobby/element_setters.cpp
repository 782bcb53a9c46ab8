/*
 * Null-tolerant helpers over weak references: each setter resolves its reference once and does
 * nothing when the object is gone.
 */
#include "lobby/element_setters.h"

#include <utility>

#include "burmese/display.h"

namespace lobby {

void SetActive(const engine::Weak<engine::GameObject>& object, bool active) {
  if (auto* o = object.get()) o->SetActive(active);
}

bool IsActive(const engine::Weak<engine::GameObject>& object) {
  auto* o = object.get();
  return o && o->activeSelf();
}

void SetText(const engine::Weak<engine::Text>& text, std::string value) {
  if (auto* t = text.get()) t->text = std::move(value);
}

void SetBurmese(const engine::Weak<engine::Text>& text, std::string_view value) {
  if (auto* t = text.get()) {
    t->text = burmese::Display(value);
    t->isBurmese = true;
  }
}

}  // namespace lobby

namespace lobby {

// A child is tested before its own subtree, and that subtree before the next sibling, so a nested
// match under the first child wins over a direct second child. The root itself is not tested.
engine::GameObject* FindDescendant(const engine::GameObject* root, std::string_view name) {
  if (!root) return nullptr;
  for (const auto& child : root->children()) {
    if (child->name == name) return child.get();
    if (engine::GameObject* found = FindDescendant(child.get(), name)) return found;
  }
  return nullptr;
}

}  // namespace lobby
