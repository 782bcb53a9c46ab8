#include "engine/transform.h"

#include "engine/game_object.h"

namespace engine {

Transform& Component::transform() const {
  return gameObject_->transform();
}

Transform* Transform::parent() const {
  GameObject* p = gameObject()->parent();
  return p ? &p->transform() : nullptr;
}

int Transform::childCount() const {
  return gameObject()->childCount();
}

Transform* Transform::GetChild(int index) const {
  GameObject* c = gameObject()->GetChild(index);
  return c ? &c->transform() : nullptr;
}

int Transform::GetSiblingIndex() const {
  return gameObject()->GetSiblingIndex();
}
void Transform::SetSiblingIndex(int index) {
  gameObject()->SetSiblingIndex(index);
}
void Transform::SetAsLastSibling() {
  gameObject()->SetSiblingIndex(1 << 30);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  gameObject()->SetParent(parent ? parent->gameObject() : nullptr, worldPositionStays);
}

Transform* Transform::Find(std::string_view path) const {
  GameObject* g = gameObject()->Find(path);
  return g ? &g->transform() : nullptr;
}

Affine2 Transform::LocalMatrix() const {
  const Vector3 p = localPosition();
  return Affine2::TRS({p.x, p.y}, localEulerAngles.z, {localScale.x, localScale.y});
}

Affine2 Transform::WorldMatrix() const {
  const Transform* p = parent();
  return p ? p->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

Vector3 Transform::position() const {
  const Transform* p = parent();
  const Vector3 local = localPosition();
  if (!p) return local;
  const Vector2 xy = p->WorldMatrix().Apply({local.x, local.y});
  return {xy.x, xy.y, p->position().z + local.z};
}

void Transform::SetPosition(Vector3 world) {
  const Transform* p = parent();
  if (!p) {
    SetLocalPosition(world);
    return;
  }
  const Vector2 xy = p->WorldMatrix().Inverse().Apply({world.x, world.y});
  SetLocalPosition({xy.x, xy.y, world.z - p->position().z});
}

Vector3 Transform::lossyScale() const {
  const Transform* p = parent();
  if (!p) return localScale;
  const Vector3 s = p->lossyScale();
  return {s.x * localScale.x, s.y * localScale.y, s.z * localScale.z};
}

float Transform::worldRotationZ() const {
  const Transform* p = parent();
  return (p ? p->worldRotationZ() : 0.0f) + localEulerAngles.z;
}

Rect RectTransform::ParentRect() const {
  GameObject* p = gameObject() ? gameObject()->parent() : nullptr;
  const RectTransform* pr = p ? p->rectTransform() : nullptr;
  return pr ? pr->rect() : Rect{};
}

Vector2 RectTransform::AnchorReference() const {
  const Rect pr = ParentRect();
  const Vector2 lo = pr.min() + pr.size().Scale(anchorMin);
  const Vector2 hi = pr.min() + pr.size().Scale(anchorMax);
  return lo + (hi - lo).Scale(pivot);
}

Vector3 RectTransform::localPosition() const {
  const Vector2 p = AnchorReference() + anchoredPosition;
  return {p.x, p.y, z_};
}

void RectTransform::SetLocalPosition(Vector3 p) {
  anchoredPosition = Vector2{p.x, p.y} - AnchorReference();
  z_ = p.z;
}

Rect RectTransform::rect() const {
  const Rect pr = ParentRect();
  const Vector2 size = (anchorMax - anchorMin).Scale(pr.size()) + sizeDelta;
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void RectTransform::SetSize(Vector2 size) {
  sizeDelta = size - (anchorMax - anchorMin).Scale(ParentRect().size());
}

void RectTransform::GetWorldCorners(Vector2 out[4]) const {
  const Rect r = rect();
  const Affine2 m = WorldMatrix();
  out[0] = m.Apply({r.x, r.y});
  out[1] = m.Apply({r.x, r.y + r.height});
  out[2] = m.Apply({r.x + r.width, r.y + r.height});
  out[3] = m.Apply({r.x + r.width, r.y});
}

Rect RectTransform::WorldRect() const {
  Vector2 c[4];
  GetWorldCorners(c);
  float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
  for (int i = 1; i < 4; ++i) {
    minX = std::fmin(minX, c[i].x);
    maxX = std::fmax(maxX, c[i].x);
    minY = std::fmin(minY, c[i].y);
    maxY = std::fmax(maxY, c[i].y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
