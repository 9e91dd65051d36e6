#pragma once
// A text label in the engine's font: UTF-8 text at a size in UI units, aligned in its rectangle,
// wrapped at word boundaries when wrap is on, and with bestFit the largest size from minSize to
// maxSize at which it fits. Size markup scales a part of it: "<size=70%>x</size>5".
#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Text : public Graphic {
  ENGINE_COMPONENT(Text)
 public:
  std::string text;
  float fontSize = 24;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;
  bool bestFit = false;
  float minSize = 10;
  float maxSize = 40;
  float lineSpacing = 1;

  static void Reflect(Fields<Text>& f);

  void Populate(UiMesh& mesh, const Rect& rect) override;
  TexturePtr texture() const override;
  // The size the text is drawn at in a rectangle (fontSize unless bestFit).
  float SizeFor(const Rect& rect) const;
  // The lines the text breaks into at a size within a width.
  std::vector<std::u32string> Lines(float size, float width) const;
  // Width of one line at a size.
  float LineWidth(const std::u32string& line, float size) const;

 private:
  bool Fits(float size, const Rect& rect) const;
};

}  // namespace engine
