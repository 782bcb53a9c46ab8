/*
 * Implements on/off switches and groups that keep at most one of them on when a member is switched
 * on. Toggles and groups refer to each other weakly, and SetGroup keeps both sides in step.
 * Turning a toggle on runs Set, which has the group switch the others off before it raises its own
 * event.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

namespace engine {

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(),
                     [](const Weak<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (auto& t : toggles_)
    if (t && t->isOn()) out.push_back(t.get());
  return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  // Lifted for the loop, because Set would otherwise refuse to switch off the last toggle with
  // callbacks on.
  const bool allow = allowSwitchOff;
  allowSwitchOff = true;
  for (auto& t : toggles_) {
    if (!t) continue;
    if (sendCallback)
      t->SetIsOn(false);
    else
      t->SetIsOnWithoutNotify(false);
  }
  allowSwitchOff = allow;
}

void ToggleGroup::Register(Toggle* t) {
  std::erase_if(toggles_, [](const Weak<Toggle>& w) { return !w; });
  toggles_.emplace_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
  std::erase_if(toggles_, [t](const Weak<Toggle>& w) { return !w || w.get() == t; });
}

void ToggleGroup::NotifyOn(Toggle* on, bool notify) {
  for (auto& w : toggles_) {
    Toggle* t = w.get();
    if (!t || t == on || !t->isOn()) continue;
    if (notify)
      t->Set(false, true);
    else
      t->SetIsOnWithoutNotify(false);
  }
}

Toggle::Toggle(const Toggle& other)
    : Selectable(other), onValueChanged(other.onValueChanged), isOn_(other.isOn_) {
  // Joins through SetGroup rather than copying the reference, since the group must also list the
  // new toggle.
  if (ToggleGroup* g = other.group_.get()) SetGroup(g);
}

Toggle::~Toggle() {
  if (ToggleGroup* g = group_.get()) g->Unregister(this);
}

void Toggle::SetGroup(ToggleGroup* group) {
  // Leaves the old group while group_ still points to it. A null group just leaves.
  if (ToggleGroup* old = group_.get()) old->Unregister(this);
  group_ = Weak<ToggleGroup>(group);
  if (group) {
    group->Register(this);
    // A toggle that joins while on wins, and the others go off without events.
    if (isOn_) group->NotifyOn(this, false);
  }
}

void Toggle::Set(bool on, bool notify) {
  if (on == isOn_) return;
  ToggleGroup* g = group_.get();
  // The one toggle on in a group that does not allow "none" stays on.
  if (!on && g && !g->allowSwitchOff && notify) {
    bool otherOn = false;
    for (Toggle* t : g->ActiveToggles()) otherOn |= t != this;
    if (!otherOn) return;
  }
  // Stored before the group is told: the others may go off only if they find another toggle on,
  // and that is this one. Their off events therefore come before this on event.
  isOn_ = on;
  if (on && g) g->NotifyOn(this, notify);
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOn(bool on) {
  Set(on, true);
}
void Toggle::SetIsOnWithoutNotify(bool on) {
  Set(on, false);
}

void Toggle::OnPointerClick(PointerEvent& e) {
  if (!IsInteractable()) return;
  SetIsOn(!isOn_);
  e.used = true;
}

void Toggle::RemapReferences(const CloneMap& map) {
  ToggleGroup* mapped = map.Remap(group_.get());
  // An unchanged group is left alone, which avoids registering again.
  if (mapped != group_.get()) SetGroup(mapped);
}

}  // namespace engine
