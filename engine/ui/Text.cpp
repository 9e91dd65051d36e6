/*
 * Turns a tagged string into glyph quads. The string is parsed into characters with a style number
 * each, and the layout code breaks those into lines held as index ranges, so styles stay reachable
 * by the same index. Best-fit sizing runs that line breaking again for each size it tries.
 * Populate rebuilds the stored glyphs when a layout input changes, then colours and emits them on
 * every call. Font metrics are in the font's pixels and are scaled by size over pixelHeight.
 */
#include "engine/ui/Text.h"

#include "engine/assets/FieldCodec.h"

#include <algorithm>

namespace engine {

void Text::Reflect(Fields<Text>& f) {
  ReflectGraphic(f);
  f.Add("text", &Text::text)
      .Add("fontSize", &Text::fontSize)
      .Add("alignment", &Text::alignment)
      .Add("wrap", &Text::wrap)
      .Add("bestFit", &Text::bestFit)
      .Add("minSize", &Text::minSize)
      .Add("maxSize", &Text::maxSize)
      .Add("lineSpacing", &Text::lineSpacing);
}
ENGINE_REGISTER_COMPONENT(Text)

TexturePtr Text::texture() const {
  FontPtr font = Font::Default();
  return font ? font->atlas() : nullptr;
}

float Text::LineWidth(const std::u32string& line, float size) const {
  FontPtr font = Font::Default();
  if (!font) return 0;
  return font->MeasureWidth(line) * size / font->pixelHeight();
}

const RichText& Text::Parsed() const {
  // The flag covers an empty first text, which equals the initial parsedFrom_ and would otherwise
  // never be parsed.
  if (!parsedOnce_ || parsedFrom_ != text) {  // parsed again only when the text changes
    parsed_ = RichText::Parse(text);
    parsedFrom_ = text;
    parsedOnce_ = true;
  }
  return parsed_;
}

namespace {
// Faux bold: the glyph drawn twice, this share of the size apart.
constexpr float kBoldOffset = 0.04f;
}  // namespace

float Text::CharWidth(const Font& font, const RichText& r, std::size_t index, float size) const {
  const TextStyle& style = r.styles[r.style[index]];
  float scaled = size * style.scale;
  float width = font.Find(r.chars[index]).advance * scaled / font.pixelHeight();
  // The advance grows by the same offset that Place gives the second copy, so the next glyph
  // clears it. At size 25 and style scale 2, that is 50 * 0.04 = 2 units.
  return style.bold ? width + scaled * kBoldOffset : width;
}

float Text::RangeWidth(const RichText& r, std::size_t begin, std::size_t end, float size) const {
  FontPtr font = Font::Default();
  if (!font) return 0;
  float width = 0;
  for (std::size_t i = begin; i < end; ++i) width += CharWidth(*font, r, i, size);
  return width;
}

float Text::LineScale(const RichText& r, const Line& line) const {
  if (line.begin == line.end) return 1;
  // Starts at 0, not 1, so a line made up only of half-size characters gets half the height.
  float scale = 0;
  for (std::size_t i = line.begin; i < line.end; ++i) {
    scale = std::max(scale, r.styles[r.style[i]].scale);
  }
  return scale;
}

// Words are runs up to a space; a word that does not fit starts a new line, which drops the
// space that ended the last one.
std::vector<Text::Line> Text::Layout(const RichText& r, float size, float width) const {
  const std::u32string& chars = r.chars;
  std::vector<Line> lines(1);
  float lineWidth = 0;
  // Adds the piece [begin, end) to the last line or opens a new one with it. Pieces after the
  // first in a paragraph carry their leading space: "ab cd" gives [0,2) and [2,5).
  auto place = [&](std::size_t begin, std::size_t end) {
    if (begin == end) return;
    float pieceWidth = RangeWidth(r, begin, end, size);
    Line& line = lines.back();
    // An empty line takes a piece whatever its width, so a word wider than the rectangle overflows
    // instead of being split.
    if (!wrap || line.begin == line.end || lineWidth + pieceWidth <= width) {
      if (line.begin == line.end) line.begin = begin;
      line.end = end;
      lineWidth += pieceWidth;
      return;
    }
    // The line is not empty here, so end - 1 is a valid index. With "ab cd" breaking before the
    // second word, the new line starts at 3, past the space.
    if (chars[line.end - 1] == U' ') --line.end;
    std::size_t start = chars[begin] == U' ' ? begin + 1 : begin;
    lines.push_back({start, end});
    lineWidth = RangeWidth(r, start, end, size);
  };
  std::size_t word = 0;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (chars[i] == U'\n') {
      place(word, i);
      // begin == end marks an empty line; it still takes up height, so blank lines and a trailing
      // newline show.
      lines.push_back({i + 1, i + 1});
      lineWidth = 0;
      word = i + 1;
    } else if (chars[i] == U' ') {
      place(word, i);
      word = i;
    }
  }
  place(word, chars.size());
  return lines;
}

std::vector<std::u32string> Text::Lines(float size, float width) const {
  const RichText& r = Parsed();
  std::vector<std::u32string> out;
  for (const Line& line : Layout(r, size, width)) {
    out.emplace_back(r.chars.substr(line.begin, line.end - line.begin));
  }
  return out;
}

float Text::MeasuredWidth(float size, float width) const {
  const RichText& r = Parsed();
  float widest = 0;
  for (const Line& line : Layout(r, size, width)) {
    widest = std::max(widest, RangeWidth(r, line.begin, line.end, size));
  }
  return widest;
}

bool Text::Fits(const RichText& r, float size, const Rect& rect) const {
  std::vector<Line> lines = Layout(r, size, rect.width);
  FontPtr font = Font::Default();
  float lineHeight = font ? font->lineHeight() * size / font->pixelHeight() * lineSpacing : size;
  float height = 0;
  for (const Line& line : lines) {
    height += lineHeight * LineScale(r, line);
    // Line breaking can leave a line too wide, through a single long word or with wrap off, so
    // height alone does not decide.
    if (RangeWidth(r, line.begin, line.end, size) > rect.width) return false;
  }
  return height <= rect.height;
}

float Text::SizeFor(const Rect& rect) const {
  return SizeFor(Parsed(), rect);
}

float Text::SizeFor(const RichText& r, const Rect& rect) const {
  if (!bestFit) return fontSize;
  // The largest whole size that fits; the smallest when none does.
  int lo = static_cast<int>(minSize), hi = static_cast<int>(maxSize);
  // A binary search, which assumes that sizes below a fitting one fit too. When minSize is not
  // below maxSize the loop is skipped and minSize, cut to a whole number, is the result.
  while (lo < hi) {
    // Rounds up so the range always shrinks: with lo 10 and hi 11, rounding down would try 10 and,
    // on a fit, loop forever.
    int mid = (lo + hi + 1) / 2;
    if (Fits(r, static_cast<float>(mid), rect)) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return static_cast<float>(lo);
}

void Text::Place(const Font& font, const RichText& r, const Rect& rect) {
  glyphs_.clear();
  float size = SizeFor(r, rect);
  float scale = size / font.pixelHeight();
  float lineHeight = font.lineHeight() * scale * lineSpacing;
  std::vector<Line> lines = Layout(r, size, rect.width);
  // Anchor values run row by row, three to a row from the top: 5 gives column 2 and row 1,
  // right-aligned at mid-height.
  int column = static_cast<int>(alignment) % 3;
  int row = static_cast<int>(alignment) / 3;

  float block = 0;
  for (const Line& line : lines) block += lineHeight * LineScale(r, line);
  float top = rect.y + rect.height;
  // Centres the block: in a rectangle at y 0 with height 100, a block of 40 starts at 70 and ends
  // at 30.
  if (row == 1) top = rect.y + (rect.height + block) / 2;
  if (row == 2) top = rect.y + block;
  float lineTop = top;
  for (const Line& line : lines) {
    float lineScale = LineScale(r, line);
    // The line's largest style sets the baseline, and smaller characters share it.
    float baseline = lineTop - font.ascent() * scale * lineScale;
    float width = RangeWidth(r, line.begin, line.end, size);
    float pen = rect.x + (column == 0   ? 0
                          : column == 1 ? (rect.width - width) / 2
                                        : rect.width - width);
    for (std::size_t i = line.begin; i < line.end; ++i) {
      const TextStyle& style = r.styles[r.style[i]];
      const Glyph& g = font.Find(r.chars[i]);
      float s = scale * style.scale;
      // A glyph with no box, such as a space, adds no quad but still moves the pen.
      if (g.x1 > g.x0) {
        // Glyph boxes run y down from the baseline; ours run up.
        int copies = style.bold ? 2 : 1;
        for (int copy = 0; copy < copies; ++copy) {
          float x = pen + static_cast<float>(copy) * size * style.scale * kBoldOffset;
          glyphs_.push_back({{x + g.x0 * s, baseline - g.y1 * s},
                             {x + g.x1 * s, baseline - g.y0 * s},
                             {g.u0, g.v1},
                             {g.u1, g.v0},
                             r.style[i]});
        }
      }
      pen += CharWidth(font, r, i, size);
    }
    lineTop -= lineHeight * lineScale;
  }
}

void Text::Populate(UiMesh& mesh, const Rect& rect) {
  FontPtr font = Font::Default();
  if (!font || text.empty()) return;
  // The tint is left out because it is applied below at draw time, so a colour change or fade
  // keeps the layout.
  LayoutKey key{text,        rect,      fontSize, minSize, maxSize,
                lineSpacing, alignment, wrap,     bestFit, font.get()};
  if (!laidOutOnce_ || !(key == laidOut_)) {
    Place(*font, Parsed(), rect);
    laidOut_ = std::move(key);
    laidOutOnce_ = true;
  }
  const RichText& r = parsed_;
  const Vec4 plain = mesh.color();
  std::uint32_t shownStyle = 0;
  for (const PlacedGlyph& g : glyphs_) {
    // Style 0 counts as the plain colour the mesh already has; the colour is set only where the
    // style changes between glyphs.
    if (g.style != shownStyle) {
      const TextStyle& style = r.styles[g.style];
      // A coloured style replaces the element's colour but is still multiplied by the tint. Its
      // alpha comes from the plain colour, so the text fades with the element's opacity.
      mesh.SetColor(style.colored ? Vec4(style.color.r * tint.r, style.color.g * tint.g,
                                         style.color.b * tint.b, plain.a)
                                  : plain);
      shownStyle = g.style;
    }
    mesh.AddQuad(g.p0, g.p1, g.uv0, g.uv1);
  }
  mesh.SetColor(plain);
}

}  // namespace engine
