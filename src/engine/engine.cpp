/*
 * Runs the frame and drives the lifecycle of behaviours, objects and scenes. Tick starts, updates,
 * runs routines and late-updates, then handles queued destroys and a pending scene load.
 * Behaviours that leave a list are nulled in place, so loops in progress keep their indices, and
 * the holes are closed at the end of the Tick. Callbacks can create, disable or destroy things at
 * nearly any point, so the code sets its flags before calling them and checks weak references
 * afterwards. A destroy asked for during another one is held back until that one is done.
 */
#include "engine/engine.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <functional>

#include "engine/log.h"

namespace engine {
namespace detail {
void RunFramePollers();
}

namespace {
// Each thread has its own current engine.
thread_local Engine* tCurrent = nullptr;
}

Engine::Engine()
    : previous_(tCurrent),
      activeScene_(std::make_unique<Scene>("")),
      application_(std::make_unique<InMemoryApplicationBackend>()),
      audio_(std::make_unique<NullAudioBackend>()),
      random_(std::random_device{}()) {
  tCurrent = this;
}

Engine::~Engine() {
  // Callbacks reach their engine through Current(), so this one has to be current while its
  // objects go. Afterwards another engine that was current stays so; if it was this one, the
  // engine before it takes over.
  Engine* saved = tCurrent;
  tCurrent = this;
  // Everything gets its OnDisable and OnDestroy, so process-wide singletons let go of their
  // instance before the next engine starts.
  DestroyAll(*activeScene_);
  DestroyAll(persistent_);
  routines_.StopAll();
  tCurrent = (saved == this) ? previous_ : saved;
}

Engine* Engine::Current() {
  return tCurrent;
}

void Engine::SetApplicationBackend(std::unique_ptr<ApplicationBackend> backend) {
  if (backend) application_ = std::move(backend);
}

void Engine::SetAudioBackend(std::unique_ptr<AudioBackend> backend) {
  if (backend) audio_ = std::move(backend);
}

void Engine::Tick(float dt) {
  Engine* saved = tCurrent;
  tCurrent = this;
  if (!(dt >= 0)) dt = 0;  // negative or NaN steps would run time backwards
  deltaTime_ = dt;
  time_ += dt;
  ++frameCount_;
  routines_.SetClock(frameCount_, time_);

  detail::RunFramePollers();
  RunStart();
  RunUpdate();
  routines_.RunPhase();
  RunLateUpdate();
  // Destroys go before the scene load, and compaction comes last because it moves entries that the
  // phase loops address by index.
  ProcessDestroyQueue();
  ProcessSceneLoad();
  CompactRegistry();
  tCurrent = saved;
}

// ---- behaviour registry ----

void Engine::Register(Behaviour* b) {
  b->engine_ = this;
  b->registryIndex_ = behaviours_.size();
  behaviours_.push_back(b);
  ++behaviourCount_;
  // Every behaviour starts in both phases; one without its own Update or LateUpdate leaves
  // the phase the first time it runs there.
  b->updateIndex_ = updaters_.size();
  updaters_.push_back(b);
  ++updateCount_;
  b->lateUpdateIndex_ = lateUpdaters_.size();
  lateUpdaters_.push_back(b);
  ++lateUpdateCount_;
}

void Engine::Unregister(Behaviour* b) {
  // The slot must still hold b, so a second call changes neither the list nor the count.
  if (b->registryIndex_ < behaviours_.size() && behaviours_[b->registryIndex_] == b) {
    behaviours_[b->registryIndex_] = nullptr;
    registryDirty_ = true;
    --behaviourCount_;
  }
  LeaveUpdate(b);
  LeaveLateUpdate(b);
  b->engine_ = nullptr;
}

void Engine::LeaveUpdate(Behaviour* b) {
  // An index goes stale once b has left and the list was compacted: if b left slot 3, another
  // behaviour may sit there now. Comparing the pointer keeps that one in its phase.
  if (b->updateIndex_ < updaters_.size() && updaters_[b->updateIndex_] == b) {
    updaters_[b->updateIndex_] = nullptr;
    --updateCount_;
    phasesDirty_ = true;
  }
}

void Engine::LeaveLateUpdate(Behaviour* b) {
  if (b->lateUpdateIndex_ < lateUpdaters_.size() && lateUpdaters_[b->lateUpdateIndex_] == b) {
    lateUpdaters_[b->lateUpdateIndex_] = nullptr;
    --lateUpdateCount_;
    phasesDirty_ = true;
  }
}

void Engine::QueueStart(Behaviour* b) {
  if (b->started_ || b->startQueued_ || b->engine_ != this) return;
  b->startQueued_ = true;
  startQueue_.push_back(b->registryIndex_);
  // std::greater makes this a min-heap, so the lowest registry index comes out first.
  std::push_heap(startQueue_.begin(), startQueue_.end(), std::greater<>());
}

namespace {
// Drops the null entries of a list, keeping its order and each behaviour's index into it.
void CompactList(std::vector<Behaviour*>& list, std::size_t Behaviour::*index) {
  // w never passes r, so no entry is overwritten before it is read. [A, null, B] becomes [A, B],
  // with B's index going from 2 to 1.
  std::size_t w = 0;
  for (std::size_t r = 0; r < list.size(); ++r) {
    if (Behaviour* b = list[r]) {
      b->*index = w;
      list[w++] = b;
    }
  }
  list.resize(w);
}
}  // namespace

void Engine::CompactRegistry() {
  if (phasesDirty_) {
    CompactList(updaters_, &Behaviour::updateIndex_);
    CompactList(lateUpdaters_, &Behaviour::lateUpdateIndex_);
    phasesDirty_ = false;
  }
  if (!registryDirty_) return;
  CompactList(behaviours_, &Behaviour::registryIndex_);
  // The start queue holds registry indices, which just moved. Rebuilt in ascending order, it
  // is a min-heap as it stands.
  startQueue_.clear();
  // The registry has no null entries at this point, so they need no check.
  for (std::size_t i = 0; i < behaviours_.size(); ++i)
    if (behaviours_[i]->startQueued_) startQueue_.push_back(i);
  registryDirty_ = false;
}

void Engine::RunStart() {
  if (startQueue_.empty()) return;
  // The queue is taken in registration order, as a scan of the registry would go: what joins
  // the queue during a Start at a place the scan already passed, or behind the registry's end
  // as it was when the phase began, waits for the next frame.
  const std::size_t n = behaviours_.size();
  std::size_t next = 0;
  while (!startQueue_.empty()) {
    std::pop_heap(startQueue_.begin(), startQueue_.end(), std::greater<>());
    const std::size_t i = startQueue_.back();
    startQueue_.pop_back();
    // With n = 5 and next = 3, index 4 still starts this frame, while 1 or 6 waits. A waiting
    // behaviour keeps startQueued_ set, so it cannot be queued twice.
    if (i >= n || i < next) {
      startLater_.push_back(i);
      continue;
    }
    next = i + 1;
    Behaviour* b = behaviours_[i];
    // The behaviour was unregistered while it waited in the queue.
    if (!b) continue;
    b->startQueued_ = false;
    // Disabled or deactivated since it joined: it joins again when it is enabled.
    if (b->started_ || !b->awakened_ || !b->enabled_ || !b->gameObject_->activeInHierarchy_)
      continue;
    // Set before the call, so that being disabled and enabled again inside Start does not queue a
    // second Start.
    b->started_ = true;
    b->Start();
  }
  for (std::size_t i : startLater_) {
    startQueue_.push_back(i);
    std::push_heap(startQueue_.begin(), startQueue_.end(), std::greater<>());
  }
  startLater_.clear();
}

void Engine::RunUpdate() {
  // The size is fixed up front: behaviours registered during this pass wait for a later frame.
  // Access goes by index because a registration may reallocate the list.
  const std::size_t n = updaters_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = updaters_[i];
    if (b && b->started_ && b->enabled_ && b->gameObject_->activeInHierarchy_) b->Update();
  }
}

void Engine::RunLateUpdate() {
  const std::size_t n = lateUpdaters_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = lateUpdaters_[i];
    if (b && b->started_ && b->enabled_ && b->gameObject_->activeInHierarchy_) b->LateUpdate();
  }
}

// ---- lifecycle plumbing ----

void Engine::WakeComponent(Behaviour* b) {
  if (b->awakened_) return;
  // Set first, so an activation change inside Awake cannot run Awake again.
  b->awakened_ = true;
  b->Awake();
}

void Engine::EnableComponent(Behaviour* b) {
  if (b->onEnabled_ || !b->awakened_ || !b->enabled_ || b->destroying_) return;
  if (!b->gameObject_->activeInHierarchy_) return;
  // Set before OnEnable, so a behaviour that disables itself there still gets its OnDisable.
  // OnEnable comes last because it may destroy b.
  b->onEnabled_ = true;
  QueueStart(b);
  b->OnEnable();
}

void Engine::DisableComponent(Behaviour* b) {
  if (!b->onEnabled_) return;
  b->onEnabled_ = false;
  routines_.StopOwnedBy(b);
  b->OnDisable();
}

void Engine::FlushAwake() {
  // Swapped out: an Awake may Instantiate, which flushes its own copies.
  std::vector<Weak<Behaviour>> pending;
  pending.swap(pendingAwake_);
  for (auto& w : pending) {
    Behaviour* b = w.get();
    if (!b || b->awakened_ || b->destroying_) continue;
    if (!b->gameObject_->activeInHierarchy_ || b->gameObject_->destroying_) continue;
    WakeComponent(b);
    // Awake may have destroyed the behaviour, which the weak reference shows. EnableComponent
    // checks the other flags again, since Awake may have changed them too.
    if (Behaviour* again = w.get()) EnableComponent(again);
  }
}

void Engine::ActivationChanged(GameObject* root) {
  // Works in two passes: the flags of the whole subtree are settled before the first callback
  // runs, so callbacks see a consistent hierarchy. The references are weak because a callback may
  // destroy objects still to be visited.
  std::vector<Weak<GameObject>> changed;
  struct Walker {
    std::vector<Weak<GameObject>>& out;
    void Walk(GameObject* g, bool parentActive) {
      const bool now = g->activeSelf_ && parentActive;
      if (now == g->activeInHierarchy_) return;  // so is every descendant
      g->activeInHierarchy_ = now;
      out.emplace_back(g);
      for (auto& c : g->children_) Walk(c.get(), now);
    }
  } walker{changed};
  walker.Walk(root, root->parent_ ? root->parent_->activeInHierarchy_ : true);

  for (auto& w : changed) {
    GameObject* g = w.get();
    if (!g || g->destroying_) continue;
    for (std::size_t i = 0; i < g->components_.size(); ++i) {
      Behaviour* b = g->components_[i]->AsBehaviour();
      if (!b) continue;
      // Read again for each component, as an earlier callback may have switched the object back.
      if (g->activeInHierarchy_) {
        if (!b->awakened_) {
          // While building() holds, the behaviour is only noted; FlushAwake wakes and enables it
          // later.
          if (building()) {
            pendingAwake_.emplace_back(b);
            continue;
          }
          Weak<Behaviour> alive(b);
          WakeComponent(b);
          if (!alive || !w.get()) break;
        }
        EnableComponent(b);
      } else {
        DisableComponent(b);
      }
      // g must still be alive before the loop reads its component list again.
      if (!w.get()) break;
    }
  }
}

// ---- destruction ----

void Engine::DestroyObjectNow(GameObject* object) {
  if (!object || object->destroying_) return;
  if (destroyDepth_ > 0) {
    // Freeing now could pull objects out from under the destroy in progress.
    nestedDestroys_.emplace_back(object);
    return;
  }
  DestroyTree(object);
  DrainNestedDestroys();
}

void Engine::DestroyComponentNow(Component* component) {
  if (!component || component->destroying_) return;
  if (dynamic_cast<Transform*>(component)) {
    Log::Error("A Transform cannot be destroyed on its own; destroy its GameObject instead");
    return;
  }
  if (destroyDepth_ > 0) {
    nestedComponentDestroys_.emplace_back(component);
    return;
  }
  DestroyComponentTree(component);
  DrainNestedDestroys();
}

void Engine::DestroyTree(GameObject* object) {
  // A raised depth makes destroys requested by the callbacks below wait in the nested lists.
  ++destroyDepth_;
  std::vector<GameObject*> subtree;
  struct Collector {
    std::vector<GameObject*>& out;
    void Walk(GameObject* g) {
      out.push_back(g);
      for (auto& c : g->children_) Walk(c.get());
    }
  } collector{subtree};
  collector.Walk(object);
  // The whole subtree is marked before any callback, so a request to destroy part of it returns at
  // once. OnDisable then runs for all of it before the first OnDestroy, and nothing is freed until
  // both passes are over, so callbacks can still reach the other objects.
  for (GameObject* g : subtree) g->destroying_ = true;
  for (GameObject* g : subtree)
    for (std::size_t i = 0; i < g->components_.size(); ++i)
      if (Behaviour* b = g->components_[i]->AsBehaviour()) DisableComponent(b);
  for (GameObject* g : subtree) {
    for (std::size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      c->destroying_ = true;
      // A behaviour that never had Awake gets no OnDestroy.
      if (Behaviour* b = c->AsBehaviour(); b && b->awakened_) b->OnDestroy();
    }
    g->activeInHierarchy_ = false;
  }
  std::unique_ptr<GameObject> owned;
  auto& container = object->parent_ ? object->parent_->children_ : object->scene_->roots_;
  for (auto it = container.begin(); it != container.end(); ++it) {
    if (it->get() == object) {
      // Taken out of the container before it is freed, so destructors do not run in the middle of
      // the erase.
      owned = std::move(*it);
      container.erase(it);
      break;
    }
  }
  owned.reset();
  --destroyDepth_;
}

void Engine::DestroyComponentTree(Component* component) {
  ++destroyDepth_;
  component->destroying_ = true;
  if (Behaviour* b = component->AsBehaviour()) {
    DisableComponent(b);
    if (b->awakened_) b->OnDestroy();
  }
  auto& list = component->gameObject_->components_;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == component) {
      std::unique_ptr<Component> owned = std::move(*it);
      list.erase(it);
      owned.reset();
      break;
    }
  }
  --destroyDepth_;
}

void Engine::DrainNestedDestroys() {
  if (drainingDestroys_ || destroyDepth_ > 0) return;
  drainingDestroys_ = true;
  // Destroying a component may queue objects again, so both lists are retried until they are
  // empty. An object queued twice is gone or marked by its second turn and is skipped.
  while (!nestedDestroys_.empty() || !nestedComponentDestroys_.empty()) {
    for (std::size_t i = 0; i < nestedDestroys_.size(); ++i) {
      GameObject* g = nestedDestroys_[i].get();
      if (g && !g->destroying_) DestroyTree(g);
    }
    nestedDestroys_.clear();
    for (std::size_t i = 0; i < nestedComponentDestroys_.size(); ++i) {
      Component* c = nestedComponentDestroys_[i].get();
      if (c && !c->destroying_) DestroyComponentTree(c);
    }
    nestedComponentDestroys_.clear();
  }
  drainingDestroys_ = false;
}

void Engine::ProcessDestroyQueue() {
  while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
    // Index loops: OnDestroy may queue more, and those go this frame too.
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i) DestroyObjectNow(destroyQueue_[i].get());
    destroyQueue_.clear();
    for (std::size_t i = 0; i < destroyComponentQueue_.size(); ++i)
      DestroyComponentNow(destroyComponentQueue_[i].get());
    destroyComponentQueue_.clear();
  }
}

void Engine::DestroyAll(Scene& scene) {
  // A weak snapshot, because each destroy erases from roots_ and one root's callbacks may destroy
  // another.
  std::vector<Weak<GameObject>> roots;
  for (auto& r : scene.roots_) roots.emplace_back(r.get());
  for (auto& w : roots) DestroyObjectNow(w.get());
}

// ---- scenes ----

void Engine::ProcessSceneLoad() {
  if (!sceneLoadPending_) return;
  // Cleared before any callback or builder runs, so a load they request stays pending for a later
  // Tick.
  sceneLoadPending_ = false;
  std::string name = std::move(pendingScene_);
  pendingScene_.clear();
  auto it = builders_.find(name);
  if (it == builders_.end()) {
    Log::Error("Scene \"" + name + "\" cannot be loaded: no builder is registered under that name");
    // An unknown name leaves the active scene as it is.
    return;
  }
  SceneManager::Builder builder = it->second;  // a builder may register more scenes
  DestroyAll(*activeScene_);
  activeScene_ = std::make_unique<Scene>(name);
  ++buildDepth_;
  try {
    builder(*activeScene_);
  } catch (const std::exception& e) {
    // What was built before the exception stays: it is still woken, and sceneLoaded_ still fires.
    Log::Error("Scene \"" + name + "\" builder failed: " + e.what());
  }
  --buildDepth_;
  FlushAwake();
  sceneLoaded_.Invoke(*activeScene_);
}

Scene::~Scene() = default;

}  // namespace engine
