/*
 * Moves an animator between named states by triggers and elapsed time. Each Update either takes
 * one transition and uses up its trigger, or advances the current state's clock and follows its
 * next link at the end. Every state change here goes through Enter, which resets the clock before
 * it signals stateEntered. Lookups take the first state of a given name.
 */
#include "engine/animator.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/time.h"

namespace engine {

void Animator::AddState(AnimatorState state) {
  const bool first = states_.empty();
  states_.push_back(std::move(state));
  // An OnEnable that ran with no states had nothing to enter, so the default is entered here.
  if (first && current_.empty() && isActiveAndEnabled()) Enter(states_.front().name);
}

void Animator::AddTransition(AnimatorTransition t) {
  transitions_.push_back(std::move(t));
}

bool Animator::HasState(const std::string& name) const {
  return Find(name) != nullptr;
}

const AnimatorState* Animator::Find(const std::string& name) const {
  for (auto& s : states_)
    if (s.name == name) return &s;
  return nullptr;
}

void Animator::SetTrigger(const std::string& name) {
  if (!IsTriggerSet(name)) triggers_.push_back(name);
}

void Animator::ResetTrigger(const std::string& name) {
  std::erase(triggers_, name);
}

bool Animator::IsTriggerSet(const std::string& name) const {
  return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

bool Animator::Play(const std::string& state) {
  if (!Find(state)) {
    Log::Warning("Animator has no state \"" + state + "\"");
    return false;
  }
  Enter(state);
  return true;
}

float Animator::currentStateLength() const {
  const AnimatorState* s = Find(current_);
  return s ? s->length : 0;
}

float Animator::normalizedTime() const {
  const float length = currentStateLength();
  return length > 0 ? stateTime_ / length : 1.0f;
}

void Animator::Enter(const std::string& name) {
  current_ = name;
  stateTime_ = 0;
  stateEntered.Invoke(current_);
}

void Animator::OnEnable() {
  triggers_.clear();
  if (!states_.empty()) Enter(states_.front().name);
}

void Animator::Update() {
  for (auto& t : transitions_) {
    // List order is priority: the first match wins. An unknown target leaves the trigger set.
    if ((t.from.empty() || t.from == current_) && IsTriggerSet(t.trigger) && Find(t.to)) {
      ResetTrigger(t.trigger);
      Enter(t.to);
      return;
    }
  }
  const AnimatorState* s = Find(current_);
  if (!s) return;
  stateTime_ += Time::deltaTime() * speed;
  // Overshoot is dropped: at length 1 and stateTime_ 1.2, the next state starts at 0, not 0.2.
  if (!s->loop && stateTime_ >= s->length && !s->next.empty() && Find(s->next)) {
    const std::string next = s->next;
    Enter(next);
  }
}

}  // namespace engine
