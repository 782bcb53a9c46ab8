#pragma once
// Engine: owns the scenes, the routine scheduler and the facade state, and runs one frame per
// Tick(dt):
//   platform events (frame pollers) -> Start for new behaviours -> Update -> routines resume
//   -> LateUpdate -> deferred destroys and a pending scene load.
// Rendering is the shell's, after Tick. One engine per thread; tests create one per test.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/application.h"
#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/routine_scheduler.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/signal.h"
#include "engine/time.h"

namespace engine {

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this thread (the most recently created live one), or null.
  static Engine* Current();

  void Tick(float dt);

  float deltaTime() const { return deltaTime_; }
  double time() const { return time_; }
  std::int64_t frameCount() const { return frameCount_; }

  // Routines with no owning behaviour (they stop only when they end, are stopped, or the
  // engine goes away).
  RoutineHandle StartRoutine(Routine routine) {
    return routines_.Start(std::move(routine), nullptr);
  }
  void StopRoutine(RoutineHandle h) { routines_.Stop(h); }
  RoutineScheduler& routines() { return routines_; }

  Scene& activeScene() { return *activeScene_; }
  Scene& persistentScene() { return persistent_; }
  const std::string& pendingSceneLoad() const { return pendingScene_; }

  ScreenState& screen() { return screen_; }
  ApplicationBackend& application() { return *application_; }
  void SetApplicationBackend(std::unique_ptr<ApplicationBackend> backend);
  AudioBackend& audio() { return *audio_; }
  void SetAudioBackend(std::unique_ptr<AudioBackend> backend);
  std::mt19937& random() { return random_; }

  // Live behaviours registered for the frame phases.
  std::size_t behaviourCount() const { return behaviourCount_; }
  // Of those, the ones the Update and LateUpdate phases still visit (a behaviour without its
  // own Update leaves that phase after its first one), and the ones waiting for their Start
  // (only those active and enabled wait: the rest join when they become so).
  std::size_t updatingCount() const { return updateCount_; }
  std::size_t lateUpdatingCount() const { return lateUpdateCount_; }
  std::size_t pendingStartCount() const { return startQueue_.size(); }

 private:
  friend class GameObject;
  friend class Behaviour;
  friend class SceneManager;
  friend class Application;
  friend class Screen;
  friend class Time;
  friend class Random;
  friend void Destroy(GameObject*);
  friend void Destroy(Component*);
  friend void DestroyImmediate(GameObject*);
  friend void DestroyImmediate(Component*);
  friend GameObject* Instantiate(const GameObject&, GameObject*, bool);
  friend void DontDestroyOnLoad(GameObject*);

  void Register(Behaviour* b);
  void Unregister(Behaviour* b);
  void QueueStart(Behaviour* b);
  void LeaveUpdate(Behaviour* b);
  void LeaveLateUpdate(Behaviour* b);
  void CompactRegistry();
  void RunStart();
  void RunUpdate();
  void RunLateUpdate();
  void ProcessDestroyQueue();
  void ProcessSceneLoad();
  void FlushAwake();
  bool building() const { return buildDepth_ > 0; }

  // Lifecycle plumbing shared by activation, enabling and destruction.
  void WakeComponent(Behaviour* b);
  void EnableComponent(Behaviour* b);
  void DisableComponent(Behaviour* b);
  void ActivationChanged(GameObject* root);
  void DestroyObjectNow(GameObject* object);
  void DestroyComponentNow(Component* component);
  void DestroyTree(GameObject* object);
  void DestroyComponentTree(Component* component);
  void DrainNestedDestroys();
  void DestroyAll(Scene& scene);

  Engine* previous_ = nullptr;
  RoutineScheduler routines_;
  float deltaTime_ = 0;
  double time_ = 0;
  std::int64_t frameCount_ = 0;

  // Every live behaviour in registration order (null: gone, until compacted). The phase lists
  // are subsequences of it, so each phase runs in registration order too.
  std::vector<Behaviour*> behaviours_;
  std::size_t behaviourCount_ = 0;
  bool registryDirty_ = false;
  std::vector<Behaviour*> updaters_, lateUpdaters_;
  std::size_t updateCount_ = 0, lateUpdateCount_ = 0;
  bool phasesDirty_ = false;
  // Registry indices of active, enabled behaviours not started yet: a min-heap, so Start runs
  // in registration order, as a scan of the registry would.
  std::vector<std::size_t> startQueue_;
  std::vector<std::size_t> startLater_;

  std::vector<Weak<Behaviour>> pendingAwake_;
  int buildDepth_ = 0;
  std::vector<Weak<GameObject>> destroyQueue_;
  std::vector<Weak<Component>> destroyComponentQueue_;
  int destroyDepth_ = 0;
  bool drainingDestroys_ = false;
  std::vector<Weak<GameObject>> nestedDestroys_;
  std::vector<Weak<Component>> nestedComponentDestroys_;

  std::unique_ptr<Scene> activeScene_;
  Scene persistent_{"DontDestroyOnLoad"};
  std::unordered_map<std::string, SceneManager::Builder> builders_;
  std::string pendingScene_;
  bool sceneLoadPending_ = false;
  Signal<Scene&> sceneLoaded_;

  ScreenState screen_;
  std::unique_ptr<ApplicationBackend> application_;
  std::string persistentDataPath_;
  std::string temporaryCachePath_;
  bool quitRequested_ = false;
  std::unique_ptr<AudioBackend> audio_;
  std::mt19937 random_;
};

}  // namespace engine
