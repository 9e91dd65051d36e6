#include "engine/ui/Text.h"

#include "engine/assets/FieldCodec.h"

#include <charconv>

namespace engine {
namespace {

// Size markup, "<size=70%>x</size>", becomes a private-use code point that carries the percentage
// and travels with its word through line breaking; measuring and drawing read it and draw none.
constexpr char32_t kSizeMark = 0xF0000;  // + percent; the plain size is 100
constexpr int kMaxPercent = 1000;

bool IsSizeMark(char32_t c) {
  return c >= kSizeMark && c <= kSizeMark + kMaxPercent;
}

// Replaces well-formed size tags by marks; anything else stays as written.
std::u32string ReadMarkup(const std::u32string& in) {
  static const std::u32string open = U"<size=", close = U"</size>";
  std::u32string out;
  for (std::size_t i = 0; i < in.size();) {
    if (in.compare(i, close.size(), close) == 0) {
      out += kSizeMark + 100;
      i += close.size();
      continue;
    }
    if (in.compare(i, open.size(), open) == 0) {
      std::size_t end = in.find(U"%>", i);
      std::string digits;
      for (std::size_t k = i + open.size(); end != std::u32string::npos && k < end; ++k) {
        digits += in[k] < 128 ? static_cast<char>(in[k]) : '?';
      }
      int percent = 0;
      auto [next, error] = std::from_chars(digits.data(), digits.data() + digits.size(), percent);
      if (end != std::u32string::npos && error == std::errc() &&
          next == digits.data() + digits.size() && percent > 0 && percent <= kMaxPercent) {
        out += kSizeMark + static_cast<char32_t>(percent);
        i = end + 2;
        continue;
      }
    }
    out += in[i++];
  }
  return out;
}

}  // namespace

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
  float width = 0;
  float scale = 1;
  for (char32_t c : line) {
    if (IsSizeMark(c)) {
      scale = static_cast<float>(c - kSizeMark) / 100;
    } else {
      width += font->Find(c).advance * scale;
    }
  }
  return width * size / font->pixelHeight();
}

std::vector<std::u32string> Text::Lines(float size, float width) const {
  std::vector<std::u32string> lines(1);
  std::u32string all = ReadMarkup(DecodeUtf8(text));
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
    float glyphScale = scale;
    for (char32_t c : line) {
      if (IsSizeMark(c)) {
        glyphScale = scale * static_cast<float>(c - kSizeMark) / 100;
        continue;
      }
      const Glyph& g = font->Find(c);
      if (g.x1 > g.x0) {
        // Glyph boxes run y down from the baseline; ours run up.
        mesh.AddQuad({pen + g.x0 * glyphScale, baseline - g.y1 * glyphScale},
                     {pen + g.x1 * glyphScale, baseline - g.y0 * glyphScale}, {g.u0, g.v1},
                     {g.u1, g.v0});
      }
      pen += g.advance * glyphScale;
    }
    baseline -= lineHeight;
  }
}

}  // namespace engine
