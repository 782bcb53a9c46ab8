#pragma once
// ToggleSwitch: an on/off switch drawn with a slider whose knob slides between the ends, with
// sprites for each state and, when it has a settings key, its state stored (1 = on).
// ToggleSwitchGroupManager makes a set of switches decide together.
#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/pointer.h"
#include "engine/routine.h"
#include "engine/signal.h"
#include "engine/ui.h"

namespace platform {
class SettingsStore;
}

namespace widgets {

class ToggleSwitchGroupManager;

// Ease-in-out from (0, 0) to (1, 1).
float EaseInOut(float t);

class ToggleSwitch : public engine::Behaviour, public engine::IPointerClickHandler {
 public:
  engine::Weak<engine::Image> HandelImage, BgImage;
  engine::SpritePtr Onsp, Offsp, Onbg, Offbg;
  bool CurrentValue = false;
  bool previousValue = false;
  engine::Weak<engine::Slider> slider;  // else the slider on this object
  float sliderValue = 0;
  float animationDuration = 0.5f;
  std::function<float(float)> slideEase = EaseInOut;
  engine::Signal<> onToggleOn, onToggleOff;
  std::function<void()> transitionEffect;
  engine::Weak<ToggleSwitchGroupManager> toggleSwitchGroupManager;
  std::string settingsKey;  // empty: the state is not stored
  platform::SettingsStore* settings = nullptr;

  void Toggle();
  void SetStateAndStartAnimation(bool state, bool initialLoad);
  // Applied by the group as a change the player made.
  void ToggleByGroupManager(bool state) { SetStateAndStartAnimation(state, false); }
  void SetupForManager(ToggleSwitchGroupManager* manager);

  void OnPointerClick(engine::PointerEvent&) override { Toggle(); }

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Routine Slide(float from, float to);
  engine::RoutineHandle slide_;
};

// Decides the states of its switches: with `allCanBeToggledOff` a click flips the clicked
// switch alone and turns the others off when it goes on (at most one on); without it the
// clicked switch goes on and the others off, and clicking the one that is on keeps it on.
class ToggleSwitchGroupManager : public engine::Behaviour {
 public:
  engine::Weak<ToggleSwitch> initialToggleSwitch;
  bool allCanBeToggledOff = false;
  std::vector<engine::Weak<ToggleSwitch>> toggleSwitches;

  void ToggleGroup(ToggleSwitch* clicked);

 protected:
  void Awake() override;
  void Start() override;
};

}  // namespace widgets
