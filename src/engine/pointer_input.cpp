/*
 * Turns pointer positions into handler calls on UI objects. Down, Move and Up raycast the
 * position, climb to the nearest object with a suitable handler and deliver a PointerEvent through
 * Send. Down fixes the press, click and drag targets, Move updates hover and drives a drag, and Up
 * finishes with either a drag end or a possible click. Targets are held as Weak references because
 * handlers may destroy objects between or during these steps.
 */
#include "engine/pointer_input.h"

#include <cmath>

#include "engine/scene.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"

namespace engine {
namespace {

// A graphic only makes the object eligible; the area tested is the object's own rectangle, cut by
// the masks above it.
bool Hits(const GameObject* g, Vector2 p) {
  const RectTransform* rt = g->rectTransform();
  if (!rt) return false;
  bool target = false;
  for (auto& c : g->components()) {
    if (auto* graphic = dynamic_cast<const Graphic*>(c.get());
        graphic && graphic->raycastTarget && graphic->enabled()) {
      target = true;
      break;
    }
  }
  return target && rt->WorldRect().Contains(p) && InsideMasks(g, p);
}

void Walk(GameObject* g, Vector2 p, GameObject*& best) {
  if (!g->activeInHierarchy() || g->destroyPending()) return;
  // Each later hit overwrites best, so the walk must visit everything to find the topmost object.
  // Children are tried even if their parent was missed, since they may extend outside it.
  if (Hits(g, p)) best = g;
  for (auto& c : g->children()) Walk(c.get(), p, best);
}

// Calls every enabled handler of interface I on the object; stops if a handler destroys it.
template <class I, class Fn>
void Send(GameObject* g, Fn&& fn) {
  if (!g) return;
  Weak<GameObject> alive(g);
  // Indexes and rereads the size on each pass because a handler may change the component list,
  // which would invalidate an iterator.
  for (std::size_t i = 0; i < g->components().size(); ++i) {
    Component* c = g->components()[i].get();
    auto* handler = dynamic_cast<I*>(c);
    Behaviour* b = c->AsBehaviour();
    // A component that is not a Behaviour has no enabled state, so it is never skipped for being
    // disabled.
    if (!handler || (b && !b->isActiveAndEnabled())) continue;
    fn(*handler);
    if (!alive) return;
  }
}

}  // namespace

bool InsideMasks(const GameObject* object, Vector2 p) {
  for (const GameObject* g = object; g; g = g->parent()) {
    const Mask* m = g->GetComponent<Mask>();
    if (m && m->isActiveAndEnabled() && g->rectTransform() &&
        !g->rectTransform()->WorldRect().Contains(p))
      return false;
  }
  return true;
}

GameObject* UiRaycast(Vector2 p) {
  GameObject* best = nullptr;
  for (Scene* s : {&SceneManager::activeScene(), &SceneManager::persistentScene()})
    for (auto& r : s->roots()) Walk(r.get(), p, best);
  return best;
}

PointerEvent PointerInput::MakeEvent(Vector2 position) {
  PointerEvent e;
  e.position = position;
  e.pressPosition = pressPosition_;
  e.delta = position - lastPosition_;
  e.dragging = dragging_;
  e.pressTarget = pressTarget_.get();
  // Building an event consumes the movement: a second event at the same position has delta zero
  // unless the caller restores lastPosition_.
  lastPosition_ = position;
  return e;
}

void PointerInput::Down(Vector2 position) {
  // A repeated Down first closes the open press, so its handlers get their up event before a new
  // press starts.
  if (pressed_) Up(lastPosition_);
  // Runs before pressed_ is set, so it can only update hover and never start a drag.
  Move(position);
  GameObject* hit = UiRaycast(position);
  pressPosition_ = position;
  lastPosition_ = position;
  pressed_ = true;
  dragging_ = false;
  // The three lookups are separate because they may land on different objects: a press can go to a
  // button while the drag goes to a list around it.
  pressTarget_ = Weak<GameObject>(FindHandler<IPointerDownHandler>(hit));
  clickTarget_ = Weak<GameObject>(FindHandler<IPointerClickHandler>(hit));
  dragTarget_ = Weak<GameObject>(FindHandler<IDragHandler>(hit));
  PointerEvent e = MakeEvent(position);
  e.clickCount = 1;
  Send<IPointerDownHandler>(pressTarget_.get(),
                            [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
}

void PointerInput::Move(Vector2 position) {
  GameObject* hit = UiRaycast(position);
  GameObject* enterTarget = FindHandler<IPointerEnterHandler>(hit);
  GameObject* old = hovered_.get();
  if (enterTarget != old) {
    PointerEvent e = MakeEvent(position);
    lastPosition_ = position - e.delta;  // hover events do not consume movement
    Send<IPointerExitHandler>(old, [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
    hovered_ = Weak<GameObject>(enterTarget);
    Send<IPointerEnterHandler>(enterTarget, [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
  }
  if (!pressed_) {
    lastPosition_ = position;
    return;
  }
  GameObject* drag = dragTarget_.get();
  if (!drag) {
    lastPosition_ = position;
    return;
  }
  if (!dragging_) {
    const Vector2 d = position - pressPosition_;
    // lastPosition_ stays put below the threshold. With a threshold of 10 and a press at (0, 0),
    // moving to (6, 0) sends nothing; moving on to (12, 0) begins the drag, and the first OnDrag
    // gets delta (12, 0).
    if (std::hypot(d.x, d.y) < dragThreshold) return;
    dragging_ = true;
    PointerEvent e = MakeEvent(position);
    lastPosition_ = pressPosition_;  // the first drag step carries the whole movement
    Send<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
  }
  PointerEvent e = MakeEvent(position);
  // Reads the target again, since OnBeginDrag may have destroyed it; Send ignores null.
  Send<IDragHandler>(dragTarget_.get(), [&](IDragHandler& h) { h.OnDrag(e); });
}

void PointerInput::Up(Vector2 position) {
  if (!pressed_) return;
  // A release far from the press can therefore begin a drag here, which then ends below and
  // suppresses the click.
  Move(position);
  PointerEvent e = MakeEvent(position);
  Send<IPointerUpHandler>(pressTarget_.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
  if (dragging_) {
    Send<IEndDragHandler>(dragTarget_.get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
  } else {
    // Handlers are compared, not the raw hits, so pressing one child of a button and releasing
    // over another still clicks.
    GameObject* releaseClick = FindHandler<IPointerClickHandler>(UiRaycast(position));
    if (releaseClick && releaseClick == clickTarget_.get()) {
      e.clickCount = 1;
      Send<IPointerClickHandler>(releaseClick,
                                 [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    }
  }
  // Cleared last, so pressed() is still true inside the handlers above.
  pressed_ = false;
  dragging_ = false;
  pressTarget_.reset();
  clickTarget_.reset();
  dragTarget_.reset();
}

void PointerInput::Tap(Vector2 position) {
  Down(position);
  Up(position);
}

}  // namespace engine
