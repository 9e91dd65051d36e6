/*
 * Turns pointer drags into movement of the content's anchoredPosition.y and keeps it moving after
 * release. While dragging_ is set, the drag events move the content and build up velocity_; once
 * it clears, Update spends that velocity frame by frame. Both paths go through SetScroll, so the
 * range is enforced in one place.
 */
#include "engine/ui/ScrollView.h"

#include "engine/assets/FieldCodec.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

void ScrollView::Reflect(Fields<ScrollView>& f) {
  f.Add("content", &ScrollView::content)
      .Add("inertia", &ScrollView::inertia)
      .Add("decelerationRate", &ScrollView::decelerationRate);
}
ENGINE_REGISTER_COMPONENT(ScrollView)

float ScrollView::maxScroll() const {
  auto* viewport = GetComponent<UiRect>();
  if (!content || !viewport) return 0;
  return std::max(0.0f, content->size().y - viewport->size().y);
}

float ScrollView::UnitsPerPixel() const {
  auto* viewport = GetComponent<UiRect>();
  if (!viewport) return 1;
  // The length of one screen pixel in the viewport's units, upward.
  Vec2 a = viewport->ScreenToLocal({0, 0}), b = viewport->ScreenToLocal({0, 1});
  return glm::length(b - a);
}

void ScrollView::SetScroll(float y) {
  if (!content) return;
  content->anchoredPosition.y = std::clamp(y, 0.0f, maxScroll());
}

void ScrollView::OnBeginDrag(const PointerEvent&) {
  dragging_ = true;
  velocity_ = 0;
}

void ScrollView::OnDrag(const PointerEvent& e) {
  if (!content) return;
  float dy = e.delta.y * UnitsPerPixel();
  SetScroll(content->anchoredPosition.y + dy);
  float dt = Time::unscaledDeltaTime();
  // A smoothed speed, so that one jittery frame does not decide the throw.
  if (dt > 0) velocity_ = velocity_ * 0.5f + (dy / dt) * 0.5f;
}

void ScrollView::Update() {
  if (dragging_ || !content || velocity_ == 0) return;
  if (!inertia) {
    velocity_ = 0;
    return;
  }
  float dt = Time::unscaledDeltaTime();
  // The power makes the decay independent of frame rate: two steps of half a second multiply the
  // speed by the same factor as one step of a whole second.
  velocity_ *= std::pow(decelerationRate, dt);
  if (std::abs(velocity_) < 1) velocity_ = 0;
  float before = content->anchoredPosition.y;
  SetScroll(before + velocity_ * dt);
  // SetScroll stores the requested position unchanged unless it had to clamp it, so a mismatch
  // shows the step ran past an end.
  if (content->anchoredPosition.y != before + velocity_ * dt) velocity_ = 0;  // hit an end
}

}  // namespace engine
