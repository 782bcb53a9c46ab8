#pragma once
// GameObject: a named node of the scene tree. Its parent owns it; it owns its children and
// components. Destroy is deferred to the end of the frame; DestroyImmediate is not.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/transform.h"

namespace engine {

class Scene;
class Engine;
namespace detail {
struct Cloner;
}

class GameObject : public Object {
 public:
  // A new active object under parent, or a root of the scene being built (else the active
  // scene). Create gives a plain Transform, CreateUI a RectTransform.
  static GameObject* Create(std::string name, GameObject* parent = nullptr);
  static GameObject* CreateUI(std::string name, GameObject* parent = nullptr);
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag;
  bool CompareTag(std::string_view t) const { return tag == t; }

  void SetActive(bool value);
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Set once Destroy was called (the object lives until the end of the frame).
  bool destroyPending() const { return destroyPending_; }

  Transform& transform() const { return *transform_; }
  // Null unless the object carries a RectTransform.
  RectTransform* rectTransform() const { return transform_->AsRect(); }
  // Replaces a plain Transform with a RectTransform, keeping the placement.
  RectTransform& EnsureRectTransform();

  GameObject* parent() const { return parent_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  GameObject* GetChild(int index) const;
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  // Moves this object under newParent (null: a root of its scene), at the end of the children.
  // With worldPositionStays the world placement is kept, else the local values are.
  void SetParent(GameObject* newParent, bool worldPositionStays = true);
  GameObject* root();
  Scene* scene() const;

  // Relative lookup by child names, "a/b/c"; inactive children count.
  GameObject* Find(std::string_view path) const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // Depth first, this object first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // First object with the tag across the loaded scenes and the persistent set.
  static GameObject* FindWithTag(std::string_view tag, bool includeInactive = false);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag,
                                                         bool includeInactive = false);
  // "Root/child/grandchild" from a root of any loaded scene.
  static GameObject* FindByPath(std::string_view path, bool includeInactive = false);

 private:
  friend class Engine;
  friend class Scene;
  friend class Transform;
  friend class Behaviour;
  friend struct detail::Cloner;
  friend void Destroy(GameObject*);
  friend void Destroy(Component*);
  friend void DestroyImmediate(GameObject*);
  friend void DestroyImmediate(Component*);
  friend GameObject* Instantiate(const GameObject&, GameObject*, bool);
  friend void DontDestroyOnLoad(GameObject*);
  explicit GameObject(Engine* engine, std::string name, bool rect);
  static GameObject* CreateIn(std::string name, GameObject* parent, bool rect);
  std::vector<std::unique_ptr<GameObject>>& Siblings() const;
  Component* Attach(std::unique_ptr<Component> component);
  template <class T>
  void Collect(std::vector<T*>& out, bool includeInactive) const;

  Engine* engine_;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;  // meaningful on roots
  std::unique_ptr<Transform> transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<GameObject>> children_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyPending_ = false;
  bool destroying_ = false;
};

// Deferred: the object (or component) is freed after LateUpdate of this frame.
void Destroy(GameObject* object);
void Destroy(Component* component);
// At once: OnDisable and OnDestroy run, and memory is freed before this returns (when called
// from inside another destroy, right after that one finishes).
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);
// A copy of original and its subtree under parent (null: a root of the active scene). The copy
// keeps the original's names; components are copied with their copy constructors.
GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr,
                        bool worldPositionStays = false);
// Moves the object's root into the persistent set, which survives scene loads.
void DontDestroyOnLoad(GameObject* object);

// ---- templates ----

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component");
  static_assert(!std::is_base_of_v<Transform, T>, "every GameObject already has a Transform");
  if constexpr (requires { T::kRequiresRectTransform; }) EnsureRectTransform();
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = component.get();
  if constexpr (std::is_copy_constructible_v<T>) {
    component->cloner_ = [](const Component& c) -> std::unique_ptr<Component> {
      return std::make_unique<T>(static_cast<const T&>(c));
    };
  }
  Attach(std::move(component));
  return raw;
}

template <class T>
T* GameObject::GetComponent() const {
  if constexpr (std::is_base_of_v<Transform, T>) {
    return dynamic_cast<T*>(transform_.get());
  } else {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
void GameObject::Collect(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  if constexpr (std::is_base_of_v<Transform, T>) {
    if (auto* t = dynamic_cast<T*>(transform_.get())) out.push_back(t);
  } else {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  for (auto& child : children_) child->Collect(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (auto& child : children_)
    if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  Collect(out, includeInactive);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const GameObject* g = this; g; g = g->parent_)
    if (T* t = g->GetComponent<T>()) return t;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

}  // namespace engine
