#include "ui/framework/SafeAreaUiElement.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UiRoot.h"

using engine::Vec2;

namespace {

// The rectangle's lower and upper edge offsets from its anchors, moved along one axis; the size
// and position follow so that the other edge stays put.
void MoveLowerEdge(engine::UiRect& r, int axis, float by) {
  r.sizeDelta[axis] -= by;
  r.anchoredPosition[axis] += by * (1 - r.pivot[axis]);
}
void MoveUpperEdge(engine::UiRect& r, int axis, float by) {
  r.sizeDelta[axis] += by;
  r.anchoredPosition[axis] += by * r.pivot[axis];
}

// Moves the element's lower or upper side by `by` on one axis: a stretched element changes that
// edge, any other moves whole.
void Shift(engine::UiRect& r, int axis, bool upper, float by) {
  if (r.anchorMin[axis] != r.anchorMax[axis]) {
    upper ? MoveUpperEdge(r, axis, by) : MoveLowerEdge(r, axis, by);
  } else {
    r.anchoredPosition[axis] += by;
  }
}

}  // namespace

void SafeAreaUiElement::Awake() {
  if (!rectTransform) rectTransform = GetComponent<engine::UiRect>();
}

float SafeAreaUiElement::ReferenceHeight(const engine::Component& element) {
  const auto* root = element.gameObject()->GetComponentInParent<engine::UiRoot>();
  if (!root || root->scaleMode != engine::ScaleMode::ScaleWithScreen) return 0;
  return root->referenceResolution.y;
}

float SafeAreaUiElement::CanvasScale(const engine::Component& element) {
  float reference = ReferenceHeight(element);
  int height = engine::Screen::height();
  return reference > 0 && height > 0 ? reference / static_cast<float>(height) : 1;
}

void SafeAreaUiElement::Adjust() {
  if (!rectTransform) rectTransform = GetComponent<engine::UiRect>();
  engine::UiRect* r = rectTransform.get();
  if (!r) return;
  engine::Rect safe = GetSafeArea();
  float s = CanvasScale(*this);
  auto width = static_cast<float>(engine::Screen::width());
  auto height = static_cast<float>(engine::Screen::height());
  float top = (height - (safe.y + safe.height)) * s;
  float bottom = safe.y * s;
  float left = safe.x * s;
  float right = (width - (safe.x + safe.width)) * s;
  float reference = ReferenceHeight(*this);
  float m = reference > 0
                ? reference * NOTCHED_MARGIN_OFFSET / NOTCHED_MARGIN_OFFSET_REFERENCE_HEIGHT
                : NOTCHED_MARGIN_OFFSET;
  if (top != 0 && r->anchorMax.y == 1) Shift(*r, 1, true, m - top);
  if (bottom != 0 && r->anchorMin.y == 0) Shift(*r, 1, false, bottom - m);
  if (left != 0 && r->anchorMin.x == 0) Shift(*r, 0, false, left - m);
  if (right != 0 && r->anchorMax.x == 1) Shift(*r, 0, true, m - right);
}

ENGINE_REGISTER_COMPONENT(SafeAreaUiElement)
