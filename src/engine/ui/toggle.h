#pragma once
#include <vector>

#include "engine/object.h"
#include "engine/signal.h"
#include "engine/ui/selectable.h"

namespace engine {

class Toggle;

// At most one toggle of a group is on; with allowSwitchOff false, the on one stays on when
// clicked.
class ToggleGroup : public Behaviour {
 public:
  bool allowSwitchOff = false;
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff(bool sendCallback = true);

 private:
  friend class Toggle;
  void Register(Toggle* t);
  void Unregister(Toggle* t);
  void NotifyOn(Toggle* t, bool notify);
  std::vector<Weak<Toggle>> toggles_;
};

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  Toggle() = default;
  Toggle(const Toggle& other);
  ~Toggle() override;

  Signal<bool> onValueChanged;
  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  ToggleGroup* group() const { return group_.get(); }
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(PointerEvent& e) override;
  void RemapReferences(const CloneMap& map) override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  bool isOn_ = false;
  Weak<ToggleGroup> group_;
};

}  // namespace engine
