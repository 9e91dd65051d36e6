#pragma once
// Sets the colour of the image and the text of its object, each where present.
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class ColoredUiElement : public engine::Component {
  ENGINE_COMPONENT(ColoredUiElement)
 public:
  void SetColor(const engine::Color& color);
};
