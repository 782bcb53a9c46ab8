#pragma once
// Scenes: a named set of root objects, built by a registered builder. SceneManager is the
// static facade over the current engine's scenes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/signal.h"

namespace engine {

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  const std::string& name() const { return name_; }
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  int rootCount() const { return static_cast<int>(roots_.size()); }

 private:
  friend class GameObject;
  friend class Engine;
  friend GameObject* Instantiate(const GameObject&, GameObject*, bool);
  friend void DontDestroyOnLoad(GameObject*);
  std::string name_;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

class SceneManager {
 public:
  // Creates the scene's objects; GameObject::Create with no parent puts roots into it.
  // Awake and OnEnable of everything it built run after it returns.
  using Builder = std::function<void(Scene&)>;

  static void Register(std::string name, Builder builder);
  static bool IsRegistered(const std::string& name);
  // The registered names, sorted.
  static std::vector<std::string> RegisteredNames();
  // Takes effect at the end of the frame: the old scene is disabled and destroyed, the new one
  // built and woken, then sceneLoaded is raised. An unknown name is logged and ignored.
  static void LoadScene(std::string name);
  static Scene& activeScene();
  static const std::string& activeSceneName() { return activeScene().name(); }
  // The scene that holds objects kept across loads.
  static Scene& persistentScene();
  static Signal<Scene&>& sceneLoaded();
};

// Every component of type T across the loaded scene and the persistent set, depth first.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  for (Scene* scene : {&SceneManager::activeScene(), &SceneManager::persistentScene()}) {
    for (auto& root : scene->roots()) {
      auto found = root->GetComponentsInChildren<T>(includeInactive);
      out.insert(out.end(), found.begin(), found.end());
    }
  }
  return out;
}

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  for (Scene* scene : {&SceneManager::activeScene(), &SceneManager::persistentScene()})
    for (auto& root : scene->roots())
      if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

}  // namespace engine
