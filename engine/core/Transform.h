#pragma once
// Position, rotation and scale of a scene object in its parent's space, and the hierarchy.
// The world matrix is cached and recomputed only after a change up the parent chain.
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  // Hierarchy. Children keep their order; SetParent appends at the end.
  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  // Re-parents; with keepWorld the world position, rotation and scale are kept.
  void SetParent(Transform* newParent, bool keepWorld = true);
  Transform* root();
  // A child path such as "Canvas/Resources Panel/Coin Text"; null when any step is missing.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;

  // Local space.
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  Vec3 localEulerAngles() const;
  void setLocalPosition(const Vec3& p);
  void setLocalRotation(const Quat& r);
  void setLocalScale(const Vec3& s);
  void setLocalEulerAngles(const Vec3& degrees);

  // World space.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const;
  Vec3 lossyScale() const;
  void setPosition(const Vec3& p);
  void setRotation(const Quat& r);
  void setEulerAngles(const Vec3& degrees);
  void SetPositionAndRotation(const Vec3& p, const Quat& r);

  const Mat4& localToWorldMatrix() const;
  const Mat4& worldToLocalMatrix() const;
  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const;

  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

  void Translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }
  void Rotate(const Vec3& eulerDegrees);  // in local space
  void LookAt(const Vec3& worldPoint, const Vec3& worldUp = Vec3(0, 1, 0));

  // Bumped on every change of this transform, and on a change of an ancestor while this one's
  // world placement has been read since its last change; lets systems skip unchanged ones. Take
  // it together with a read of the world placement (position(), rotation(), the matrix), and
  // every later change shows as a new version.
  unsigned version() const { return version_; }

 private:
  friend class GameObject;
  friend class Runtime;
  void MarkDirty();
  void DetachFromParent();

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  mutable Mat4 world_{1.0f};
  mutable bool dirty_ = true;
  // The inverse, kept until the next change: placing a child in world space needs its parent's.
  mutable Mat4 inverseWorld_{1.0f};
  mutable bool inverseDirty_ = true;
  unsigned version_ = 0;
};

}  // namespace engine
