#pragma once
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/signal.h"
#include "engine/sprite.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine {

struct DropdownOption {
  std::string text;
  SpritePtr image;
};

// Dropdown: a list of options and the index of the chosen one; the caption shows its text.
class Dropdown : public Selectable, public IPointerClickHandler {
 public:
  Dropdown() = default;
  Dropdown(const Dropdown&) = default;

  Signal<int> onValueChanged;
  std::vector<DropdownOption> options;
  Weak<Text> captionText;

  int value() const { return value_; }
  // Clamped to the options; notifies when it changed.
  void SetValue(int index);
  void SetValueWithoutNotify(int index);
  void AddOptions(const std::vector<std::string>& texts);
  void ClearOptions();
  void RefreshShownValue();

  // The option list the shell shows while open.
  bool expanded() const { return expanded_; }
  void Show();
  void Hide();
  // Picks an option from the open list, as a tap on it does.
  void Choose(int index);

  void OnPointerClick(PointerEvent& e) override;
  void RemapReferences(const CloneMap& map) override;

 protected:
  void OnDisable() override { expanded_ = false; }

 private:
  void Set(int index, bool notify);
  int value_ = 0;
  bool expanded_ = false;
};

}  // namespace engine
