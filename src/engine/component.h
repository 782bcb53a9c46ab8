#pragma once
// Component: something attached to a GameObject. Behaviour: a component with a lifecycle,
// an enabled flag, and the routines it owns.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"

namespace engine {

class GameObject;
class Transform;
class Behaviour;
class Engine;
namespace detail {
struct Cloner;
}

// Maps originals to their copies while Instantiate clones a hierarchy, so a copied component
// can point its references at the copied objects instead of the template's.
class CloneMap {
 public:
  template <class T>
  T* Remap(T* original) const {
    auto it = map_.find(static_cast<const Object*>(original));
    return it == map_.end() ? original : static_cast<T*>(it->second);
  }
  template <class T>
  Weak<T> Remap(const Weak<T>& original) const {
    return Weak<T>(Remap(original.get()));
  }
  void Add(const Object* original, Object* copy) { map_[original] = copy; }

 private:
  std::unordered_map<const Object*, Object*> map_;
};

class Component : public Object {
 public:
  ~Component() override = default;
  GameObject* gameObject() const { return gameObject_; }
  Transform& transform() const;
  template <class T>
  T* GetComponent() const;

  virtual Behaviour* AsBehaviour() { return nullptr; }
  // Called on a copy made by Instantiate; redirect pointer fields with map.Remap(field).
  virtual void RemapReferences(const CloneMap&) {}

 protected:
  Component() = default;
  Component(const Component& other) : Object(other) {}
  Component& operator=(const Component&) = delete;

 private:
  friend class GameObject;
  friend class Engine;
  friend struct detail::Cloner;
  using Cloner = std::unique_ptr<Component> (*)(const Component&);
  GameObject* gameObject_ = nullptr;
  Cloner cloner_ = nullptr;
  bool destroying_ = false;
};

class Behaviour : public Component {
 public:
  ~Behaviour() override;
  Behaviour* AsBehaviour() override { return this; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // Enabled, and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Runs the routine at once up to its first wait; later steps run in the routine phase.
  // Refused (logged, invalid handle) when the behaviour is not active and enabled.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineHandle handle) const;

 protected:
  Behaviour() = default;
  // A copy starts fresh: not yet awake or started, no routines.
  Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // Behaviours that keep these two take no part in their phase: the base versions take the
  // behaviour out of the phase the first time they run (so an override does not call them).
  virtual void Update();
  virtual void LateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class Engine;
  Engine* engine_ = nullptr;
  std::size_t registryIndex_ = 0;
  std::size_t updateIndex_ = 0;      // place in the engine's Update list
  std::size_t lateUpdateIndex_ = 0;  // place in the engine's LateUpdate list
  bool startQueued_ = false;         // waiting in the engine's start queue
  bool enabled_ = true;
  bool awakened_ = false;
  bool started_ = false;
  bool onEnabled_ = false;  // OnEnable delivered and OnDisable not yet, so calls pair up
};

}  // namespace engine
