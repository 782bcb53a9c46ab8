/*
 * Keeps an on/off state, its sprites, its stored value and a sliding knob in step. A click goes to
 * Toggle, which either flips the switch or hands the decision to its group; both ways end in
 * SetStateAndStartAnimation. The group answers through ToggleByGroupManager, since calling Toggle
 * would lead back to the group without end. Awake loads the stored state and Start draws it.
 */
#include "widgets/toggle_switch.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"
#include "platform/settings/settings_store.h"
#include "session/settings_keys.h"

namespace widgets {

float EaseInOut(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

void ToggleSwitch::Awake() {
  if (!slider.get()) slider = gameObject()->GetComponent<engine::Slider>();
  if (auto* s = slider.get()) {
    // The switch moves the knob itself; the slider only draws it.
    s->interactable = false;
    s->SetMinValue(0);
    s->SetMaxValue(1);
    sliderValue = s->value();
  } else {
    engine::Log::Warning("No slider found!");
  }
  if (!settingsKey.empty() && settings && !session::keys::IsSecureKey(settingsKey)) {
    CurrentValue = settings->GetInt(settingsKey, 0) == 1;
  }
}

void ToggleSwitch::Start() {
  SetStateAndStartAnimation(CurrentValue, true);
}

void ToggleSwitch::Toggle() {
  if (auto* group = toggleSwitchGroupManager.get()) {
    group->ToggleGroup(this);
    return;
  }
  SetStateAndStartAnimation(!CurrentValue, false);
}

void ToggleSwitch::SetStateAndStartAnimation(bool state, bool initialLoad) {
  previousValue = CurrentValue;
  CurrentValue = state;
  // The first load draws the sprites even though the state is unchanged, but raises no signal. A
  // repeated state only restarts the slide.
  if (previousValue != CurrentValue || initialLoad) {
    // Listeners run before the sprites change and the value is saved; they already see the new
    // CurrentValue.
    if (!initialLoad) (CurrentValue ? onToggleOn : onToggleOff).Invoke();
    if (auto* knob = HandelImage.get()) knob->sprite = CurrentValue ? Onsp : Offsp;
    if (auto* bg = BgImage.get()) bg->sprite = CurrentValue ? Onbg : Offbg;
    if (!settingsKey.empty() && settings && !session::keys::IsSecureKey(settingsKey)) {
      settings->SetInt(settingsKey, CurrentValue ? 1 : 0);
      settings->Save();
    }
  }
  // Two slides at once would both write the knob's position.
  if (slide_.valid()) StopRoutine(slide_);
  auto* s = slider.get();
  // Starting from the knob's present place lets a switch reversed half way, say at 0.4, turn back
  // without a jump.
  const float from = s ? s->value() : sliderValue;
  slide_ = StartRoutine(Slide(from, CurrentValue ? 1.0f : 0.0f));
}

engine::Routine ToggleSwitch::Slide(float from, float to) {
  auto set = [this](float value) {
    sliderValue = value;
    if (auto* s = slider.get()) s->SetValueWithoutNotify(value);
    if (transitionEffect) transitionEffect();
  };
  if (animationDuration <= 0) {
    set(to);
    co_return;
  }
  float elapsed = 0;
  while (elapsed < animationDuration) {
    co_await engine::NextFrame{};
    elapsed += engine::Time::deltaTime();
    // The last frame can pass a progress above 1, so a custom slideEase must cope with that; only
    // its result is clamped here.
    const float eased = std::clamp(slideEase(elapsed / animationDuration), 0.0f, 1.0f);
    set(from + eased * (to - from));
  }
}

void ToggleSwitch::SetupForManager(ToggleSwitchGroupManager* manager) {
  toggleSwitchGroupManager = manager;
}

void ToggleSwitchGroupManager::Awake() {
  for (auto& member : toggleSwitches)
    if (auto* s = member.get()) s->SetupForManager(this);
}

void ToggleSwitchGroupManager::Start() {
  // The initial switch starts on unless every switch may be off; others follow the stored state.
  if (auto* first = initialToggleSwitch.get(); first && !allCanBeToggledOff) {
    bool anyOn = false;
    for (auto& member : toggleSwitches)
      if (auto* s = member.get()) anyOn = anyOn || s->CurrentValue;
    // Counts as a change: it raises onToggleOn and stores the state.
    if (!anyOn) first->ToggleByGroupManager(true);
  }
}

void ToggleSwitchGroupManager::ToggleGroup(ToggleSwitch* clicked) {
  if (!clicked) return;
  const bool turnOn = !clicked->CurrentValue;
  if (!turnOn && !allCanBeToggledOff) return;  // one switch always stays on
  for (auto& member : toggleSwitches) {
    auto* s = member.get();
    if (!s || s == clicked) continue;
    // The others go off before the clicked one goes on: with A on and B clicked, A's onToggleOff
    // comes before B's onToggleOn.
    if (turnOn && s->CurrentValue) s->ToggleByGroupManager(false);
  }
  clicked->ToggleByGroupManager(turnOn);
}

}  // namespace widgets
