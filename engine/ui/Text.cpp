#include "engine/ui/Text.h"

#include "engine/assets/FieldCodec.h"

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

std::vector<std::u32string> Text::Lines(float size, float width) const {
  std::vector<std::u32string> lines(1);
  std::u32string all = DecodeUtf8(text);
  std::u32string word;
  float lineWidth = 0;
  auto place = [&](const std::u32string& piece) {
    float pieceWidth = LineWidth(piece, size);
    std::u32string& line = lines.back();
    if (!wrap || line.empty() || lineWidth + pieceWidth <= width) {
      line.append(piece);
      lineWidth += pieceWidth;
      return;
    }
    // Start a new line, dropping the space that ended the last one.
    if (line.back() == U' ') line.pop_back();
    std::size_t skip = piece.front() == U' ' ? 1 : 0;
    lines.emplace_back(piece, skip);
    lineWidth = LineWidth(lines.back(), size);
  };
  for (char32_t c : all) {
    if (c == U'\n') {
      place(word);
      word.clear();
      lines.emplace_back();
      lineWidth = 0;
    } else if (c == U' ') {
      place(word);
      word.assign(1, U' ');
    } else {
      word += c;
    }
  }
  if (!word.empty()) place(word);
  return lines;
}

bool Text::Fits(float size, const Rect& rect) const {
  std::vector<std::u32string> lines = Lines(size, rect.width);
  FontPtr font = Font::Default();
  float lineHeight = font ? font->lineHeight() * size / font->pixelHeight() * lineSpacing : size;
  if (static_cast<float>(lines.size()) * lineHeight > rect.height) return false;
  for (const auto& line : lines) {
    if (LineWidth(line, size) > rect.width) return false;
  }
  return true;
}

float Text::SizeFor(const Rect& rect) const {
  if (!bestFit) return fontSize;
  // The largest whole size that fits; the smallest when none does.
  int lo = static_cast<int>(minSize), hi = static_cast<int>(maxSize);
  while (lo < hi) {
    int mid = (lo + hi + 1) / 2;
    if (Fits(static_cast<float>(mid), rect)) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return static_cast<float>(lo);
}

void Text::Populate(UiMesh& mesh, const Rect& rect) {
  FontPtr font = Font::Default();
  if (!font || text.empty()) return;
  float size = SizeFor(rect);
  float scale = size / font->pixelHeight();
  float lineHeight = font->lineHeight() * scale * lineSpacing;
  std::vector<std::u32string> lines = Lines(size, rect.width);
  int column = static_cast<int>(alignment) % 3;
  int row = static_cast<int>(alignment) / 3;

  float block = static_cast<float>(lines.size()) * lineHeight;
  float top = rect.y + rect.height;
  if (row == 1) top = rect.y + (rect.height + block) / 2;
  if (row == 2) top = rect.y + block;
  float baseline = top - font->ascent() * scale;
  for (const std::u32string& line : lines) {
    float width = LineWidth(line, size);
    float pen = rect.x + (column == 0   ? 0
                          : column == 1 ? (rect.width - width) / 2
                                        : rect.width - width);
    for (char32_t c : line) {
      const Glyph& g = font->Find(c);
      if (g.x1 > g.x0) {
        // Glyph boxes run y down from the baseline; ours run up.
        mesh.AddQuad({pen + g.x0 * scale, baseline - g.y1 * scale},
                     {pen + g.x1 * scale, baseline - g.y0 * scale}, {g.u0, g.v1}, {g.u1, g.v0});
      }
      pen += g.advance * scale;
    }
    baseline -= lineHeight;
  }
}

}  // namespace engine
