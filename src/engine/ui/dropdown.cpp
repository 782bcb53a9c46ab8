/*
 * Keeps a chosen index in step with a list of options and a caption. Value changes go through Set,
 * which clamps, updates the caption and then notifies; clicks only open or close the list, and
 * Choose picks from it.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

namespace engine {

void Dropdown::Set(int index, bool notify) {
  const int last = static_cast<int>(options.size()) - 1;
  // With three options, index 7 becomes 2 and -1 becomes 0; an empty list gives 0.
  const int next = last < 0 ? 0 : std::clamp(index, 0, last);
  // The option texts are public and may have changed under the same index, so the caption is
  // refreshed even here.
  if (next == value_) {
    RefreshShownValue();
    return;
  }
  value_ = next;
  RefreshShownValue();
  if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::SetValue(int index) {
  Set(index, true);
}
void Dropdown::SetValueWithoutNotify(int index) {
  Set(index, false);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const auto& t : texts) options.push_back({t, nullptr});
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  if (Text* caption = captionText.get())
    caption->text = value_ < static_cast<int>(options.size()) ? options[value_].text : "";
}

void Dropdown::Show() {
  if (IsInteractable()) expanded_ = true;
}

void Dropdown::Hide() {
  expanded_ = false;
}

void Dropdown::Choose(int index) {
  if (!expanded_) return;
  // Closed before the value is set, so a change listener already sees the list closed.
  expanded_ = false;
  SetValue(index);
}

void Dropdown::OnPointerClick(PointerEvent& e) {
  if (!IsInteractable()) return;
  expanded_ ? Hide() : Show();
  e.used = true;
}

void Dropdown::RemapReferences(const CloneMap& map) {
  captionText = map.Remap(captionText);
}

}  // namespace engine
