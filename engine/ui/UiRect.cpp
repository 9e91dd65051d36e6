/*
 * Computes where an element sits and converts points between its own units and the screen. Layout,
 * or LayoutAsRoot for the top element, stores the rectangle, the matrix to the screen and its
 * inverse. The conversions and bounds read those stored results, so a changed anchor or size shows
 * only after the next layout.
 */
#include "engine/ui/UiRect.h"

#include "engine/assets/FieldCodec.h"

#include <algorithm>
#include <glm/matrix.hpp>

#include "engine/core/Transform.h"

namespace engine {

void UiRect::Reflect(Fields<UiRect>& f) {
  f.Add("anchorMin", &UiRect::anchorMin)
      .Add("anchorMax", &UiRect::anchorMax)
      .Add("pivot", &UiRect::pivot)
      .Add("sizeDelta", &UiRect::sizeDelta)
      .Add("anchoredPosition", &UiRect::anchoredPosition);
}
ENGINE_REGISTER_COMPONENT(UiRect)

void UiRect::SetStretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {0, 0};
  anchoredPosition = {0, 0};
}

Vec2 UiRect::AnchorReference() const {
  Vec2 origin(parentRect_.x, parentRect_.y);
  Vec2 span(parentRect_.width, parentRect_.height);
  Vec2 aMin = origin + span * anchorMin;
  Vec2 aMax = origin + span * anchorMax;
  // The pivot picks the point between the two anchors: anchors at 0 and 200 with pivot 0.25 give
  // 50.
  return aMin + (aMax - aMin) * pivot;
}

void UiRect::Layout(const Rect& parentRect, const glm::mat3& parentMatrix) {
  parentRect_ = parentRect;
  Vec2 span(parentRect.width, parentRect.height);
  // A parent 200 wide with anchors 0.25 and 0.75 and a sizeDelta of 20 gives a width of 120.
  Vec2 size = span * (anchorMax - anchorMin) + sizeDelta;
  rect_ = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  Vec2 at = AnchorReference() + anchoredPosition;

  // Rotation and scale of the transform, seen in the plane of the screen.
  const Transform& t = transform();
  Vec3 ax = t.localRotation() * Vec3(t.localScale().x, 0, 0);
  Vec3 ay = t.localRotation() * Vec3(0, t.localScale().y, 0);
  // The columns are the x axis, the y axis and the pivot's place in the parent. Dropping z makes a
  // tilt out of the plane look like a narrower element.
  glm::mat3 local(Vec3(ax.x, ax.y, 0), Vec3(ay.x, ay.y, 0), Vec3(at.x, at.y, 1));
  parentMatrix_ = parentMatrix;
  matrix_ = parentMatrix * local;
  inverse_ = glm::inverse(matrix_);
}

void UiRect::LayoutAsRoot(Vec2 canvasSize, float scale) {
  parentRect_ = {0, 0, canvasSize.x, canvasSize.y};
  // Here the origin is the bottom-left corner, not the pivot as in Layout.
  rect_ = parentRect_;
  matrix_ = glm::mat3(Vec3(scale, 0, 0), Vec3(0, scale, 0), Vec3(0, 0, 1));
  inverse_ = glm::inverse(matrix_);
  parentMatrix_ = matrix_;
}

Vec2 UiRect::LocalToScreen(Vec2 local) const {
  Vec3 p = matrix_ * Vec3(local, 1);
  return {p.x, p.y};
}

Vec2 UiRect::ScreenToLocal(Vec2 screen) const {
  Vec3 p = inverse_ * Vec3(screen, 1);
  return {p.x, p.y};
}

bool UiRect::Contains(Vec2 screen) const {
  Vec2 p = ScreenToLocal(screen);
  return p.x >= rect_.x && p.y >= rect_.y && p.x <= rect_.x + rect_.width &&
         p.y <= rect_.y + rect_.height;
}

Rect UiRect::ScreenBounds() const {
  // The reversed start values let the first corner replace both. All four corners are needed
  // because rotation can make any of them the outermost.
  Vec2 lo(1e30f), hi(-1e30f);
  for (Vec2 corner : {Vec2(rect_.x, rect_.y), Vec2(rect_.x + rect_.width, rect_.y),
                      Vec2(rect_.x, rect_.y + rect_.height),
                      Vec2(rect_.x + rect_.width, rect_.y + rect_.height)}) {
    Vec2 p = LocalToScreen(corner);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void UiRect::MovePivotTo(Vec2 screen) {
  // Inverted here rather than at every layout: only a few controls ever move their pivot.
  Vec3 p = glm::inverse(parentMatrix_) * Vec3(screen, 1);
  // Solves Layout's placement, anchor reference plus anchoredPosition, for the offset.
  anchoredPosition = Vec2(p.x, p.y) - AnchorReference();
}

}  // namespace engine
