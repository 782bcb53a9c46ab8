/*
 * Creates, links, searches and clones the nodes of the scene tree, and hands activation and
 * destruction to the Engine. One unique_ptr owns each linked node, in its parent's child list or a
 * scene's root list, and a move between lists must update parent_ and scene_ with it: scene_ is
 * set on roots and null below them. Code here writes the cached activeInHierarchy_ directly while
 * linking a new node; later changes go through Engine::ActivationChanged. Components enter through
 * Attach, which wakes behaviours at once or, while Instantiate is building, leaves them for
 * FlushAwake.
 */
#include "engine/game_object.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {
namespace {

// Aborts rather than letting an object exist without an engine, because Attach, SetActive and
// Destroy use engine_ unchecked.
Engine& RequireEngine() {
  Engine* e = Engine::Current();
  if (!e) {
    std::fprintf(stderr, "engine: a GameObject was created with no Engine on this thread\n");
    std::abort();
  }
  return *e;
}

// Calls fn with each non-empty piece of the path until fn returns false. Leading, trailing and
// doubled slashes are skipped, so "/a//b/" yields "a" then "b", and an empty path yields nothing.
template <class Fn>
void ForEachPathStep(std::string_view path, Fn&& fn) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start && !fn(path.substr(start, end - start))) return;
    start = end + 1;
  }
}

// The first match in sibling order wins. When inactive objects are excluded, an inactive match is
// passed over and a later active sibling of the same name can still be found.
GameObject* FindChildNamed(const GameObject* parent, std::string_view name, bool includeInactive) {
  for (auto& c : parent->children())
    if (c->name == name && (includeInactive || c->activeInHierarchy())) return c.get();
  return nullptr;
}

// Depth first, parent before children. An inactive object ends the search of its whole subtree,
// since nothing below it is active in the hierarchy. An object waiting for destruction is skipped
// itself, but its children are still searched because Destroy marks just the object it was given.
GameObject* FindTagged(GameObject* g, std::string_view tag, bool includeInactive) {
  if (!includeInactive && !g->activeInHierarchy()) return nullptr;
  if (g->tag == tag && !g->destroyPending()) return g;
  for (auto& c : g->children())
    if (GameObject* f = FindTagged(c.get(), tag, includeInactive)) return f;
  return nullptr;
}

// Walks and filters as FindTagged does, but keeps going after a match, so out is filled in tree
// order.
void CollectTagged(GameObject* g, std::string_view tag, bool includeInactive,
                   std::vector<GameObject*>& out) {
  if (!includeInactive && !g->activeInHierarchy()) return;
  if (g->tag == tag && !g->destroyPending()) out.push_back(g);
  for (auto& c : g->children()) CollectTagged(c.get(), tag, includeInactive, out);
}

}  // namespace

// The transform is made here, so transform() can dereference it unchecked. The object is in no
// list yet: the caller has to link it and set its parent or scene.
GameObject::GameObject(Engine* engine, std::string n, bool rect)
    : name(std::move(n)), engine_(engine) {
  if (rect)
    transform_ = std::make_unique<RectTransform>();
  else
    transform_ = std::make_unique<Transform>();
  transform_->gameObject_ = this;
}

// Children go first, then this object's components, then the transform, so a component's
// destructor still finds the transform of its object. No lifecycle callback is called from this
// body.
GameObject::~GameObject() {
  children_.clear();
  components_.clear();
  transform_.reset();
}

// The new object goes last in its parent's children or in the active scene's roots. That list owns
// it; the returned pointer does not.
GameObject* GameObject::CreateIn(std::string name, GameObject* parent, bool rect) {
  Engine& e = RequireEngine();
  Scene& scene = SceneManager::activeScene();
  std::unique_ptr<GameObject> owned(new GameObject(&e, std::move(name), rect));
  GameObject* g = owned.get();
  if (parent) {
    // Placed directly: a new object joins its parent's active state without callbacks, since
    // it has no components yet.
    parent->children_.push_back(std::move(owned));
    g->parent_ = parent;
    g->activeInHierarchy_ = parent->activeInHierarchy_;
  } else {
    g->scene_ = &scene;
    scene.roots_.push_back(std::move(owned));
  }
  return g;
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  return CreateIn(std::move(name), parent, false);
}

GameObject* GameObject::CreateUI(std::string name, GameObject* parent) {
  return CreateIn(std::move(name), parent, true);
}

RectTransform& GameObject::EnsureRectTransform() {
  if (RectTransform* r = transform_->AsRect()) return *r;
  auto rect = std::make_unique<RectTransform>();
  rect->gameObject_ = this;
  rect->localScale = transform_->localScale;
  rect->localEulerAngles = transform_->localEulerAngles;
  RectTransform* raw = rect.get();
  // Read now because the assignment below frees the old transform. References to that old
  // transform are invalid afterwards.
  const Vector3 p = transform_->localPosition();
  transform_ = std::move(rect);
  raw->SetLocalPosition(p);
  return *raw;
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
  // The owner link and the list entry come before any wake-up, so Awake can already reach its
  // object and find itself among the components.
  component->gameObject_ = this;
  Component* raw = component.get();
  components_.push_back(std::move(component));
  Behaviour* b = raw->AsBehaviour();
  if (!b) return raw;
  engine_->Register(b);
  // A behaviour added to an object under destruction is registered but gets no Awake from here.
  if (destroying_) return raw;
  if (engine_->building()) {
    // Queued even if the object is inactive. Awake has to wait until the whole copy is linked and
    // its references point into the copy.
    engine_->pendingAwake_.emplace_back(b);
  } else if (activeInHierarchy_) {
    Weak<Behaviour> alive(b);
    engine_->WakeComponent(b);
    // Awake may destroy its own object (a duplicate singleton does).
    if (Behaviour* still = alive.get()) engine_->EnableComponent(still);
  }
  return raw;
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  // An object under destruction can still be switched off, but not back on.
  if (destroying_ && value) return;
  activeSelf_ = value;
  const bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
  // The engine is called just when the effective state changes. Under an inactive parent,
  // SetActive(false) flips activeSelf_ but activeInHierarchy_ is false already, so nothing else
  // happens.
  if ((value && parentActive) != activeInHierarchy_) engine_->ActivationChanged(this);
}

GameObject* GameObject::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[index].get();
}

GameObject* GameObject::root() {
  GameObject* g = this;
  while (g->parent_) g = g->parent_;
  return g;
}

Scene* GameObject::scene() const {
  const GameObject* g = this;
  while (g->parent_) g = g->parent_;
  return g->scene_;
}

// The list that owns this object, returned mutable even from const methods. A root must already
// have its scene set, as scene() is dereferenced here.
std::vector<std::unique_ptr<GameObject>>& GameObject::Siblings() const {
  return parent_ ? parent_->children_ : scene()->roots_;
}

int GameObject::GetSiblingIndex() const {
  auto& list = Siblings();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

void GameObject::SetSiblingIndex(int index) {
  auto& list = Siblings();
  const int from = GetSiblingIndex();
  // Being in the list also means the list is not empty, which std::clamp below needs for a valid
  // upper bound.
  if (from < 0) return;
  // Out-of-range indices go to the nearest end. The rotation moves this object and shifts those in
  // between, keeping their order: in A B C D, moving D to 1 gives A D B C, and moving A to 2 gives
  // B C A D.
  const int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (to < from)
    std::rotate(list.begin() + to, list.begin() + from, list.begin() + from + 1);
  else if (to > from)
    std::rotate(list.begin() + from, list.begin() + from + 1, list.begin() + to + 1);
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (destroying_) {
    Log::Error("SetParent on \"" + name + "\" ignored: it is being destroyed");
    return;
  }
  // Asking for the current parent changes nothing, not even the sibling position.
  if (newParent == parent_) return;
  // Climbs from the new parent to its root. Meeting this object on the way means the move would
  // close a cycle, cutting the subtree off from the scene and making it own itself.
  for (GameObject* g = newParent; g; g = g->parent_) {
    if (g == this) {
      Log::Error("SetParent on \"" + name +
                 "\" ignored: the new parent is the object itself or "
                 "one of its children");
      return;
    }
  }
  // World values and the scene depend on the present parent chain, so they are taken before the
  // object is unlinked.
  const Vector3 worldPos = transform_->position();
  const Vector3 worldScale = transform_->lossyScale();
  const float worldRot = transform_->worldRotationZ();
  Scene* ownScene = scene();

  auto& from = Siblings();
  std::unique_ptr<GameObject> self;
  for (auto it = from.begin(); it != from.end(); ++it) {
    if (it->get() == this) {
      // Holds ownership between the two lists; erasing the entry without this would free the
      // object.
      self = std::move(*it);
      from.erase(it);
      break;
    }
  }
  if (newParent) {
    parent_ = newParent;
    scene_ = nullptr;
    newParent->children_.push_back(std::move(self));
  } else {
    parent_ = nullptr;
    // An object detached from its parent becomes a root of the scene it was in, which need not be
    // the active one.
    scene_ = ownScene;
    ownScene->roots_.push_back(std::move(self));
  }

  if (worldPositionStays) {
    Transform* pt = parent_ ? parent_->transform_.get() : nullptr;
    const Vector3 ps = pt ? pt->lossyScale() : Vector3{1, 1, 1};
    const float pr = pt ? pt->worldRotationZ() : 0.0f;
    // Local scale is world scale divided by the new parent's, per axis: world 6 under parent 2
    // gives 3. A zero parent axis has no such value, so the world figure is used unchanged.
    auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
    transform_->localScale = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y),
                              safeDiv(worldScale.z, ps.z)};
    // Rotation is carried over about z alone; the local x and y angles stay as they were.
    transform_->localEulerAngles.z = worldRot - pr;
    transform_->SetPosition(worldPos);
  }

  // Checked after all links are final, so callbacks triggered by the change see the new parent.
  const bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
  if ((activeSelf_ && parentActive) != activeInHierarchy_) engine_->ActivationChanged(this);
}

// Follows the first child that matches each step and does not go back to try a same-named sibling.
// A path with no steps, such as "" or "/", gives null rather than this object.
GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* current = this;
  bool anyStep = false;
  ForEachPathStep(path, [&](std::string_view step) {
    anyStep = true;
    current = FindChildNamed(current, step, true);
    // Stopping at the first miss keeps the next step from searching under a null object.
    return current != nullptr;
  });
  return anyStep ? const_cast<GameObject*>(current) : nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag, bool includeInactive) {
  // The active scene is searched before the persistent one, so its match wins when both have the
  // tag.
  for (Scene* s : {&SceneManager::activeScene(), &SceneManager::persistentScene()})
    for (auto& r : s->roots())
      if (GameObject* f = FindTagged(r.get(), tag, includeInactive)) return f;
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag,
                                                            bool includeInactive) {
  std::vector<GameObject*> out;
  for (Scene* s : {&SceneManager::activeScene(), &SceneManager::persistentScene()})
    for (auto& r : s->roots()) CollectTagged(r.get(), tag, includeInactive, out);
  return out;
}

// "/UI/Panel/Title" splits into root "UI" and rest "Panel/Title". Each root of that name is tried
// in turn, but below a root just the first matching child is followed. With nothing after the root
// name, the root itself is the result.
GameObject* GameObject::FindByPath(std::string_view path, bool includeInactive) {
  std::size_t slash = path.find_first_not_of('/');
  if (slash == std::string_view::npos) return nullptr;
  path = path.substr(slash);
  const std::size_t end = path.find('/');
  const std::string_view first = path.substr(0, end);
  const std::string_view rest = end == std::string_view::npos ? "" : path.substr(end + 1);
  for (Scene* s : {&SceneManager::activeScene(), &SceneManager::persistentScene()}) {
    for (auto& r : s->roots()) {
      if (r->name != first || (!includeInactive && !r->activeInHierarchy())) continue;
      GameObject* current = r.get();
      ForEachPathStep(rest, [&](std::string_view step) {
        current = FindChildNamed(current, step, includeInactive);
        return current != nullptr;
      });
      if (current) return current;
    }
  }
  return nullptr;
}

// ---- destruction and copies ----

void Destroy(GameObject* object) {
  // A second call, or one on an object already under destruction, is ignored, so an object is
  // queued at most once.
  if (!object || object->destroying_ || object->destroyPending_) return;
  object->destroyPending_ = true;
  object->engine_->destroyQueue_.emplace_back(object);
}

void Destroy(Component* component) {
  if (!component || !component->gameObject()) return;
  // Components carry no pending flag, so each call adds an entry. Entries are weak and do not keep
  // the component alive.
  component->gameObject()->engine_->destroyComponentQueue_.emplace_back(component);
}

void DestroyImmediate(GameObject* object) {
  if (object) object->engine_->DestroyObjectNow(object);
}

void DestroyImmediate(Component* component) {
  if (component && component->gameObject())
    component->gameObject()->engine_->DestroyComponentNow(component);
}

namespace detail {

// Holds the state of one Instantiate call. map pairs originals with their copies; copies lists the
// new components for remapping once the tree is complete, since a reference may point at a part
// that is copied later.
struct Cloner {
  Engine* engine;
  CloneMap map;
  std::vector<Component*> copies;

  // Copies a single node without components or children and leaves it unlinked. activeInHierarchy_
  // is left to the caller because it depends on where the copy goes.
  std::unique_ptr<GameObject> Copy(const GameObject& src) {
    std::unique_ptr<GameObject> dst(new GameObject(engine, src.name, false));
    dst->tag = src.tag;
    if (const RectTransform* r = src.transform().AsRect())
      dst->transform_ = std::make_unique<RectTransform>(*r);
    else
      dst->transform_ = std::make_unique<Transform>(src.transform());
    // The copied transform must be tied to the new object, not to the original's.
    dst->transform_->gameObject_ = dst.get();
    map.Add(&src, dst.get());
    map.Add(&src.transform(), dst->transform_.get());
    dst->activeSelf_ = src.activeSelf();
    return dst;
  }

  void CopyChildrenAndComponents(const GameObject& src, GameObject* dst) {
    for (auto& c : src.components()) {
      // AddComponent sets cloner_ just for copy-constructible types; the others are left out of
      // the copy with a warning.
      if (!c->cloner_) {
        Log::Warning("Instantiate: a component of \"" + src.name +
                     "\" cannot be copied and was left out");
        continue;
      }
      std::unique_ptr<Component> copy = c->cloner_(*c);
      // Passed on so that the copy can be instantiated in turn.
      copy->cloner_ = c->cloner_;
      map.Add(c.get(), copy.get());
      copies.push_back(copy.get());
      dst->Attach(std::move(copy));
    }
    for (auto& child : src.children()) {
      std::unique_ptr<GameObject> copy = Copy(*child);
      GameObject* raw = copy.get();
      raw->parent_ = dst;
      // Set before the recursion, because the child's own children derive their state from it.
      raw->activeInHierarchy_ = raw->activeSelf_ && dst->activeInHierarchy_;
      dst->children_.push_back(std::move(copy));
      CopyChildrenAndComponents(*child, raw);
    }
  }
};

}  // namespace detail

GameObject* Instantiate(const GameObject& original, GameObject* parent, bool worldPositionStays) {
  Engine* e = original.engine_;
  // A depth count rather than a flag, so an Instantiate nested in this one does not run the
  // waiting Awakes early.
  ++e->buildDepth_;
  detail::Cloner cloner{e, {}, {}};
  std::unique_ptr<GameObject> copy = cloner.Copy(original);
  GameObject* raw = copy.get();
  if (parent) {
    raw->parent_ = parent;
    raw->activeInHierarchy_ = raw->activeSelf_ && parent->activeInHierarchy_;
    parent->children_.push_back(std::move(copy));
  } else {
    Scene& scene = *e->activeScene_;
    raw->scene_ = &scene;
    raw->activeInHierarchy_ = raw->activeSelf_;
    scene.roots_.push_back(std::move(copy));
  }
  // The root is linked first so that active states further down derive from its real place in the
  // tree.
  cloner.CopyChildrenAndComponents(original, raw);
  for (Component* c : cloner.copies) c->RemapReferences(cloner.map);
  // Only the position is matched to the original in world space; rotation and scale keep the
  // copied local values.
  if (worldPositionStays) raw->transform().SetPosition(original.transform().position());
  --e->buildDepth_;
  // Just the outermost call releases the queued Awakes, by which time the copy is linked and
  // remapped.
  if (e->buildDepth_ == 0) e->FlushAwake();
  return raw;
}

void DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  GameObject* root = object->root();
  Engine* e = root->engine_;
  // Repeating the call leaves an already persistent root at its place in the list.
  if (root->scene_ == &e->persistent_) return;
  auto& from = root->scene_->roots_;
  for (auto it = from.begin(); it != from.end(); ++it) {
    if (it->get() == root) {
      // Ownership moves but the object stays at its address, so existing pointers to it remain
      // valid. The emptied slot is then erased.
      e->persistent_.roots_.push_back(std::move(*it));
      from.erase(it);
      break;
    }
  }
  root->scene_ = &e->persistent_;
}

}  // namespace engine
