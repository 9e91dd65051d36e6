#pragma once
// Moves an element that hugs a screen edge away from the notch, rounded corners and home bar:
// on each edge with an inset it moves inward by the inset less a small margin (a stretched
// element shrinks on that side instead). Elements anchored elsewhere are left alone. The UI
// manager calls Adjust once, at its first Init.
#include "core/SafeAreaAdjustable.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UiRect.h"

class SafeAreaUiElement : public engine::Component, public SafeAreaAdjustable {
  ENGINE_COMPONENT(SafeAreaUiElement)
 public:
  static constexpr float NOTCHED_MARGIN_OFFSET = 13.0f;
  static constexpr float NOTCHED_MARGIN_OFFSET_REFERENCE_HEIGHT = 1280.0f;

  engine::Ref<engine::UiRect> rectTransform;

  void Awake() override;
  void Adjust() override;
  // In screen pixels, origin bottom-left.
  static engine::Rect GetSafeArea() { return engine::Screen::safeArea(); }
  // Root units per screen pixel for an element: the reference height over the screen height
  // under a scaling root, else 1.
  static float CanvasScale(const engine::Component& element);
  // The reference height of the scaling root above, or 0 when there is none.
  static float ReferenceHeight(const engine::Component& element);
};
