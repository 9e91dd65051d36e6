/*
 * Places its rectangle over the safe area once, at start, and does not follow later screen
 * changes. CanvasScale turns pixels into root units: a reference height of 1920 on a screen 2400
 * pixels high gives 0.8, so an offset of 100 pixels becomes 80.
 */
#include "ui/framework/SafeAreaIndicator.h"

#include "engine/ui/UiRect.h"
#include "ui/framework/SafeAreaUiElement.h"

void SafeAreaIndicator::Start() {
  auto* rect = GetComponent<engine::UiRect>();
  if (!rect) return;
  engine::Rect safe = SafeAreaUiElement::GetSafeArea();
  float s = SafeAreaUiElement::CanvasScale(*this);
  rect->anchoredPosition = engine::Vec2(safe.x, safe.y) * s;
  rect->sizeDelta = engine::Vec2(safe.width, safe.height) * s;
}

ENGINE_REGISTER_COMPONENT(SafeAreaIndicator)
