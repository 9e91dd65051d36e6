/*
 * Keeps a hierarchy of local positions, rotations and scales, and works out world matrices only
 * when they are read. Setters store local values and mark the subtree dirty; a later read rebuilds
 * the matrix from the parent's, going up as far as needed. World-space setters first convert their
 * input into the parent's space. Parent and child links are plain pointers, so both sides must
 * change together.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/GameObject.h"

namespace engine {

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  // Roots take their index from the scene's root list, or 0 without a scene.
  if (!parent_) return owner_->scene() ? owner_->scene()->RootIndexOf(*owner_) : 0;
  auto& siblings = parent_->children_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

// Does nothing for a root. The index counts positions after removal: moving A to 2 in [A, B, C]
// leaves [B, C], then inserts at the end to give [B, C, A].
void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  index = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  // A huge index, which the clamp turns into the end of the list.
  SetSiblingIndex(1 << 30);
}

// Cuts the links only. It neither marks matrices dirty nor registers a root, so SetParent does the
// rest itself.
void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
  if (newParent == parent_) return;
  for (Transform* t = newParent; t; t = t->parent_) {
    if (t == this) return;  // never parent under one's own descendant
  }
  // World values depend on the current parent, so they are read before the link changes.
  Vec3 worldPos = position();
  Quat worldRot = rotation();
  Vec3 worldScale = lossyScale();
  bool wasRoot = parent_ == nullptr;
  DetachFromParent();
  parent_ = newParent;
  if (newParent) newParent->children_.push_back(this);
  // Without keepWorld the local values stay and the object moves into the new parent's space. With
  // it, a world x of 14 under an unrotated parent at x 10 with scale 2 becomes a local x of 2. The
  // lower bound on the scale avoids division by zero.
  if (keepWorld) {
    Vec3 parentScale = newParent ? newParent->lossyScale() : Vec3(1);
    Quat parentRot = newParent ? newParent->rotation() : Quat(1, 0, 0, 0);
    localPosition_ = newParent ? newParent->InverseTransformPoint(worldPos) : worldPos;
    localRotation_ = glm::normalize(glm::inverse(parentRot) * worldRot);
    localScale_ = worldScale / glm::max(parentScale, Vec3(1e-12f));
  }
  // Also keeps MarkDirty's rule true when the new parent is itself dirty.
  MarkDirty();
  owner_->OnParentChanged(wasRoot);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// Each step looks at direct children only and takes the first of that name, without going back to
// try a namesake. For "A/B" it finds A, then B under A. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view step = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* child : current->children_) {
      if (child->owner_->name() == step) {
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(current);
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

// A transform still dirty has every descendant dirty too (a matrix is only worked out after its
// parent's), so a subtree already marked is not walked again: an animated rig's bones are set one
// after another, each re-marking what lies below it.
void Transform::MarkDirty() {
  ++version_;
  if (dirty_) return;
  dirty_ = true;
  inverseDirty_ = true;
  for (Transform* child : children_) child->MarkDirty();
}

void Transform::setLocalPosition(const Vec3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::setLocalRotation(const Quat& r) {
  // Normalized so that rounding from repeated products cannot build up into a skewed matrix.
  localRotation_ = glm::normalize(r);
  MarkDirty();
}
void Transform::setLocalScale(const Vec3& s) {
  localScale_ = s;
  MarkDirty();
}
Vec3 Transform::localEulerAngles() const {
  return EulerFromQuat(localRotation_);
}
void Transform::setLocalEulerAngles(const Vec3& degrees) {
  setLocalRotation(QuatFromEuler(degrees));
}

const Mat4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    // Applied right to left: scale, then rotation, then translation.
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    dirty_ = false;
  }
  return world_;
}

const Mat4& Transform::worldToLocalMatrix() const {
  // The inverse has its own flag, so it is computed only for transforms that are asked for it.
  if (inverseDirty_) {
    inverseWorld_ = glm::inverse(localToWorldMatrix());
    inverseDirty_ = false;
  }
  return inverseWorld_;
}

Vec3 Transform::position() const {
  // The fourth column of the matrix is its translation.
  return Vec3(localToWorldMatrix()[3]);
}

// Multiplies the local rotations up the chain instead of reading the matrix, where scale is mixed
// in.
Quat Transform::rotation() const {
  Quat r = localRotation_;
  for (const Transform* t = parent_; t; t = t->parent_) r = t->localRotation_ * r;
  return r;
}

Vec3 Transform::eulerAngles() const {
  return EulerFromQuat(rotation());
}

// A per-axis product that ignores rotation, so it is only approximate under a rotated, unevenly
// scaled hierarchy. With a parent scale of (2, 1, 1) and a child turned 90 degrees about Z, it
// still reports 2 on the child's X, which really lies along the parent's unscaled Y.
Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (const Transform* t = parent_; t; t = t->parent_) s *= t->localScale_;
  return s;
}

namespace {
// The local position and rotation under `parent` (null for a root) of a world placement.
Vec3 LocalPositionOf(const Transform* parent, const Vec3& world) {
  return parent ? parent->InverseTransformPoint(world) : world;
}
Quat LocalRotationOf(const Transform* parent, const Quat& world) {
  // World rotation is parent times local, so the parent's inverse goes on the left.
  return parent ? glm::normalize(glm::inverse(parent->rotation()) * world) : glm::normalize(world);
}
}  // namespace

void Transform::setPosition(const Vec3& p) {
  localPosition_ = LocalPositionOf(parent_, p);
  MarkDirty();
}

void Transform::setRotation(const Quat& r) {
  localRotation_ = LocalRotationOf(parent_, r);
  MarkDirty();
}

void Transform::setEulerAngles(const Vec3& degrees) {
  setRotation(QuatFromEuler(degrees));
}

// One change, so the subtree is marked once.
void Transform::SetPositionAndRotation(const Vec3& p, const Quat& r) {
  localPosition_ = LocalPositionOf(parent_, p);
  localRotation_ = LocalRotationOf(parent_, r);
  MarkDirty();
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
  // The w of 1 lets the translation apply.
  return Vec3(localToWorldMatrix() * Vec4(p, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
  return Vec3(worldToLocalMatrix() * Vec4(p, 1.0f));
}

Vec3 Transform::TransformDirection(const Vec3& d) const {
  // Rotation only, so the length of the vector is kept.
  return rotation() * d;
}

void Transform::Rotate(const Vec3& eulerDegrees) {
  // Multiplying on the right turns about the object's own axes.
  setLocalRotation(localRotation_ * QuatFromEuler(eulerDegrees));
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& worldUp) {
  Vec3 dir = worldPoint - position();
  // A target closer than about 1e-6 units gives no usable direction, so the rotation stays as it
  // is.
  if (glm::dot(dir, dir) < 1e-12f) return;
  dir = glm::normalize(dir);
  // quatLookAtLH points +Z at the direction, as forward() reads it.
  Vec3 up = std::abs(glm::dot(dir, glm::normalize(worldUp))) > 0.9999f ? Vec3(0, 0, 1) : worldUp;
  // A direction parallel to the up vector leaves the sideways axis undefined. With Y up and a
  // target straight overhead, Z serves as up instead.
  setRotation(glm::quatLookAtLH(dir, up));
}

}  // namespace engine
