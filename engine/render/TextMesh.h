#pragma once
// Text in the world: one or more lines laid out in the object's XY plane, readable from a camera
// looking along the object's +Z, anchored around the object's position.
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"

namespace engine {

class TextMesh : public Renderer {
  ENGINE_COMPONENT(TextMesh)
 public:
  std::string text;
  float characterSize = 1;  // world height of one line
  Color color = Color::White();
  TextAnchor anchor = TextAnchor::MiddleCenter;
  FontPtr font;  // null: the default font

  static void Reflect(Fields<TextMesh>& f);
  void Collect(FrameBuilder& frame) override;
};

}  // namespace engine
