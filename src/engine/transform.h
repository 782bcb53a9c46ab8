#pragma once
// Transform: placement of a GameObject relative to its parent. RectTransform: the UI form,
// a rectangle anchored inside its parent's rectangle. Space convention: x right, y up.
#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class RectTransform;

class Transform : public Component {
 public:
  Transform() = default;
  Transform(const Transform& other) = default;

  Vector3 localScale{1, 1, 1};
  Vector3 localEulerAngles{0, 0, 0};  // degrees; only z turns the flat scene

  virtual Vector3 localPosition() const { return localPosition_; }
  virtual void SetLocalPosition(Vector3 p) { localPosition_ = p; }

  Transform* parent() const;
  int childCount() const;
  Transform* GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // Same as GameObject::SetParent.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* Find(std::string_view path) const;

  Affine2 LocalMatrix() const;
  Affine2 WorldMatrix() const;
  Vector3 position() const;  // world
  void SetPosition(Vector3 world);
  Vector3 lossyScale() const;
  float worldRotationZ() const;

  virtual RectTransform* AsRect() { return nullptr; }
  virtual const RectTransform* AsRect() const { return nullptr; }

 private:
  Vector3 localPosition_{0, 0, 0};
};

class RectTransform : public Transform {
 public:
  RectTransform() = default;
  RectTransform(const RectTransform& other) = default;

  Vector2 anchoredPosition{0, 0};
  Vector2 sizeDelta{100, 100};
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};

  Vector3 localPosition() const override;
  void SetLocalPosition(Vector3 p) override;

  // The rectangle in its own space (the pivot at the origin). A root's parent rectangle is
  // empty at the origin, so its rect is sizeDelta around anchoredPosition.
  Rect rect() const;
  Vector2 size() const { return rect().size(); }
  // Sets sizeDelta so the rect gets this size with the current anchors.
  void SetSize(Vector2 size);
  // Corners in world space: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vector2 out[4]) const;
  // Axis-aligned bounds of the world corners (what hit tests and masks use).
  Rect WorldRect() const;

  RectTransform* AsRect() override { return this; }
  const RectTransform* AsRect() const override { return this; }

 private:
  Rect ParentRect() const;
  Vector2 AnchorReference() const;
  float z_ = 0;
};

}  // namespace engine
