#pragma once
// Animator: named states with lengths, moved between by triggers. It keeps time and state
// only; what a state shows is up to the code that asks currentState().
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/signal.h"

namespace engine {

struct AnimatorState {
  std::string name;
  float length = 0;  // seconds
  bool loop = false;
  std::string next;  // entered when a non-looping state ends; empty: stay
};

struct AnimatorTransition {
  std::string trigger;
  std::string from;  // empty: from any state
  std::string to;
};

class Animator : public Behaviour {
 public:
  Animator() = default;
  Animator(const Animator&) = default;

  // The first state added is the default, entered on enable.
  void AddState(AnimatorState state);
  void AddTransition(AnimatorTransition transition);
  bool HasState(const std::string& name) const;

  // Set until a transition consumes it (in this component's Update).
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool IsTriggerSet(const std::string& name) const;
  // Enters a state at once; false (logged) for an unknown name.
  bool Play(const std::string& state);

  const std::string& currentState() const { return current_; }
  bool IsInState(const std::string& name) const { return current_ == name; }
  float currentStateLength() const;
  float stateTime() const { return stateTime_; }
  // Elapsed over length; counts past 1 for looping states, like laps.
  float normalizedTime() const;

  float speed = 1.0f;
  Signal<const std::string&> stateEntered;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  const AnimatorState* Find(const std::string& name) const;
  void Enter(const std::string& name);
  std::vector<AnimatorState> states_;
  std::vector<AnimatorTransition> transitions_;
  std::vector<std::string> triggers_;
  std::string current_;
  float stateTime_ = 0;
};

}  // namespace engine
