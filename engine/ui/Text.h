#pragma once
// A text label in the engine's font: UTF-8 text at a size in UI units, aligned in its rectangle,
// wrapped at word boundaries when wrap is on, and with bestFit the largest size from minSize to
// maxSize at which it fits. The text may carry the rich-text tags of RichText.h (size, colour,
// bold); a line is as tall as its largest characters. The layout is kept from frame to frame
// and made again only when the text, its rectangle or a field that shapes it changes.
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
  // A glyph quad as laid out, in the rectangle's units; its colour is applied when drawn.
  struct PlacedGlyph {
    Vec2 p0, p1, uv0, uv1;
    std::uint32_t style;
  };
  // What the laid-out glyphs depend on; the layout is made again only when one of them changes.
  struct LayoutKey {
    std::string text;
    Rect rect;
    float fontSize = 0, minSize = 0, maxSize = 0, lineSpacing = 0;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = false, bestFit = false;
    const Font* font = nullptr;
    bool operator==(const LayoutKey&) const = default;
  };
  // The parsed text, parsed again only when the text changed since the last call.
  const RichText& Parsed() const;
  std::vector<Line> Layout(const RichText& r, float size, float width) const;
  float CharWidth(const Font& font, const RichText& r, std::size_t index, float size) const;
  float RangeWidth(const RichText& r, std::size_t begin, std::size_t end, float size) const;
  float LineScale(const RichText& r, const Line& line) const;
  bool Fits(const RichText& r, float size, const Rect& rect) const;
  float SizeFor(const RichText& r, const Rect& rect) const;
  void Place(const Font& font, const RichText& r, const Rect& rect);

  mutable std::string parsedFrom_;
  mutable RichText parsed_;
  mutable bool parsedOnce_ = false;
  LayoutKey laidOut_;
  bool laidOutOnce_ = false;
  std::vector<PlacedGlyph> glyphs_;
};

}  // namespace engine
