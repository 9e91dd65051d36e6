#pragma once
// The scene transition's overlay on screen: a full-screen image under an opacity group, on a UI
// root of its own drawn above every other root. The scene transition drives it through
// TransitionOverlayView; the group and root are found on this object.
#include "core/SceneTransitionManager.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/ui/Image.h"

class SceneTransitionOverlay : public engine::Component, public TransitionOverlayView {
  ENGINE_COMPONENT(SceneTransitionOverlay)
 public:
  // The full-screen image that takes the overlay's colour.
  engine::Ref<engine::Image> image;

  static void Reflect(engine::Fields<SceneTransitionOverlay>& f);

  void SetOverlayAlpha(float alpha) override;
  void SetOverlayColor(const engine::Color& color) override;
  void SetOverlayCanvasEnabled(bool enabled) override;
};
