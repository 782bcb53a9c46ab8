#pragma once
// Hit testing of UI elements and the press/release/drag bookkeeping that turns raw pointer
// positions into handler calls. The shell feeds it window input mapped to design space; the
// automation driver feeds it taps.
#include "engine/math.h"
#include "engine/object.h"
#include "engine/pointer.h"

namespace engine {

class GameObject;

// The topmost object under a world point that carries an enabled raycast-target Graphic and
// is not clipped away by a Mask above it. Draw order (and so "topmost") is the active scene's
// roots, then the persistent roots, each depth first in child order; later is on top.
GameObject* UiRaycast(Vector2 worldPoint);

// Whether the point lies inside every Mask on the object's parent chain (the object included).
bool InsideMasks(const GameObject* object, Vector2 worldPoint);

// The object on target's parent chain (target first) that has a component implementing I.
template <class I>
GameObject* FindHandler(GameObject* target);

class PointerInput {
 public:
  // Movement beyond this many design units after a press starts a drag (and cancels the click).
  float dragThreshold = 10.0f;

  void Down(Vector2 position);
  void Move(Vector2 position);
  void Up(Vector2 position);
  // Down and Up at one point.
  void Tap(Vector2 position);
  bool pressed() const { return pressed_; }
  GameObject* hovered() const { return hovered_.get(); }

 private:
  PointerEvent MakeEvent(Vector2 position);
  Weak<GameObject> hovered_;
  Weak<GameObject> pressTarget_;
  Weak<GameObject> clickTarget_;
  Weak<GameObject> dragTarget_;
  Vector2 pressPosition_;
  Vector2 lastPosition_;
  bool pressed_ = false;
  bool dragging_ = false;
};

}  // namespace engine

#include "engine/game_object.h"

namespace engine {

template <class I>
GameObject* FindHandler(GameObject* target) {
  for (GameObject* g = target; g; g = g->parent()) {
    for (auto& c : g->components()) {
      auto* b = c->AsBehaviour();
      if (dynamic_cast<I*>(c.get()) && (!b || b->isActiveAndEnabled())) return g;
    }
  }
  return nullptr;
}

}  // namespace engine
