/*
 * Looks up both components at each call, so an image or text added later is coloured too; an
 * object with neither is left alone.
 */
#include "ui/framework/ColoredUiElement.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void ColoredUiElement::SetColor(const engine::Color& color) {
  if (auto* image = GetComponent<engine::Image>()) image->color = color;
  if (auto* text = GetComponent<engine::Text>()) text->color = color;
}

ENGINE_REGISTER_COMPONENT(ColoredUiElement)
