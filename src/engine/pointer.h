#pragma once
// Pointer events delivered to components. The shell (or the automation driver) finds the
// target with UiRaycast and hands events to a PointerInput, which calls these handlers.
#include "engine/math.h"

namespace engine {

class GameObject;

struct PointerEvent {
  Vector2 position;       // world (design-space) position now
  Vector2 pressPosition;  // where the press began
  Vector2 delta;          // movement since the last event
  int pointerId = 0;
  int clickCount = 0;
  bool dragging = false;
  bool used = false;                  // a handler may mark the event as consumed
  GameObject* pressTarget = nullptr;  // object that took the press, valid during the call only
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEvent& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEvent& e) = 0;
};
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEvent& e) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEvent& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEvent& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEvent& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEvent& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEvent& e) = 0;
};

}  // namespace engine
