#pragma once
// A text label in the engine's font: UTF-8 text at a size in UI units, aligned in its rectangle,
// wrapped at word boundaries when wrap is on, and with bestFit the largest size from minSize to
// maxSize at which it fits. The text may carry the rich-text tags of RichText.h (size, colour,
// bold); a line is as tall as its largest characters.
#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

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
  // The lines the text breaks into at a size within a width, as shown (tags removed).
  std::vector<std::u32string> Lines(float size, float width) const;
  // Width of one line of plain text at a size.
  float LineWidth(const std::u32string& line, float size) const;
  // Width of the widest line the text breaks into at a size within a width, styles applied.
  float MeasuredWidth(float size, float width) const;

 private:
  // A line as a range of the parsed characters.
  struct Line {
    std::size_t begin = 0, end = 0;
  };
  const RichText& Parsed() const;
  std::vector<Line> Layout(float size, float width) const;
  float CharWidth(const Font& font, std::size_t index, float size) const;
  float RangeWidth(std::size_t begin, std::size_t end, float size) const;
  float LineScale(const Line& line) const;
  bool Fits(float size, const Rect& rect) const;

  mutable std::string parsedFrom_;
  mutable RichText parsed_;
  mutable bool parsedOnce_ = false;
};

}  // namespace engine
