#pragma once
// A vertical scroll view: its rectangle is the viewport (children are clipped to it) and content
// is dragged up and down inside it, keeps moving with inertia after release and stays clamped so
// that it never leaves a gap. The content is expected anchored and pivoted at its top edge; its
// anchoredPosition.y runs from 0 (top shown) to contentHeight - viewportHeight.
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiRect.h"

namespace engine {

class ScrollView : public Component, public PointerHandler {
  ENGINE_COMPONENT(ScrollView)
 public:
  Ref<UiRect> content;
  bool inertia = true;
  float decelerationRate = 0.135f;  // share of the speed left after one second

  static void Reflect(Fields<ScrollView>& f);

  float velocity() const { return velocity_; }
  float maxScroll() const;

  std::uint32_t pointerEvents() const override { return kDown | kBeginDrag | kDrag | kEndDrag; }
  void OnPointerDown(const PointerEvent&) override { velocity_ = 0; }
  void OnBeginDrag(const PointerEvent&) override;
  void OnDrag(const PointerEvent& e) override;
  void OnEndDrag(const PointerEvent&) override { dragging_ = false; }
  void Update() override;

 private:
  float UnitsPerPixel() const;
  void SetScroll(float y);
  float velocity_ = 0;  // units per second
  bool dragging_ = false;
};

}  // namespace engine
