#pragma once
// Singleton<T>: a process-wide behaviour kept across scene loads. The first one to wake
// becomes Instance(); a later duplicate destroys its object at once, during its own Awake.
//
//   class GlobalValueManager : public engine::Singleton<GlobalValueManager> {
//    protected:
//     void OnSingletonAwake() override { ... }
//   };
#include "engine/component.h"
#include "engine/game_object.h"

namespace engine {

template <class T>
class Singleton : public Behaviour {
 public:
  static T* Instance() { return instance_; }

 protected:
  // Runs only on the instance that won.
  virtual void OnSingletonAwake() {}
  virtual void OnSingletonDestroy() {}
  // False keeps the instance in its scene (it then goes with it).
  virtual bool persistent() const { return true; }

  void Awake() final {
    if (instance_ && instance_ != this) {
      duplicate_ = true;
      DestroyImmediate(gameObject());
      return;
    }
    instance_ = static_cast<T*>(this);
    if (persistent()) DontDestroyOnLoad(gameObject());
    OnSingletonAwake();
  }

  void OnDestroy() final {
    if (duplicate_) return;
    OnSingletonDestroy();
    if (instance_ == this) instance_ = nullptr;
  }

 private:
  bool duplicate_ = false;
  static inline T* instance_ = nullptr;
};

}  // namespace engine
