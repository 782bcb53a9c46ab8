/*
 * Links a behaviour to the engine that runs it, passing on changes of its enabled flag and
 * requests for its routines. Engine::Register sets engine_ and Unregister clears it, so each use
 * checks it first.
 */
#include "engine/component.h"

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

Behaviour::~Behaviour() {
  if (engine_) {
    // Must come before Unregister, which sets engine_ to null.
    engine_->routines().StopOwnedBy(this);
    engine_->Unregister(this);
  }
}

void Behaviour::Update() {
  if (engine_) engine_->LeaveUpdate(this);
}

void Behaviour::LateUpdate() {
  if (engine_) engine_->LeaveLateUpdate(this);
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

void Behaviour::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // Without an engine only the flag changes; no callbacks run.
  if (!engine_) return;
  if (value)
    engine_->EnableComponent(this);
  else
    engine_->DisableComponent(this);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  // The order matters: isActiveAndEnabled() also proves gameObject() is not null before
  // destroying_ is read.
  if (!engine_ || !isActiveAndEnabled() || gameObject()->destroying_) {
    Log::Error("Routine not started: \"" + (gameObject() ? gameObject()->name : std::string()) +
               "\" is inactive, disabled or being destroyed");
    return {};
  }
  return engine_->routines().Start(std::move(routine), this);
}

void Behaviour::StopRoutine(RoutineHandle handle) {
  if (engine_) engine_->routines().StopOwnedHandle(handle, this);
}

void Behaviour::StopAllRoutines() {
  if (engine_) engine_->routines().StopOwnedBy(this);
}

bool Behaviour::IsRoutineRunning(RoutineHandle handle) const {
  return engine_ && engine_->routines().IsRunning(handle);
}

}  // namespace engine
