#pragma once
// A TrueType font baked at one pixel height into an RGBA atlas (white, coverage in alpha), with
// the metrics needed to lay out a line of text. World-space text and the UI both draw from it.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/render/Texture.h"

namespace engine {

// Where text sits in its box, for world-space and UI text alike.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

struct Glyph {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad in pixels from the pen on the baseline, y down
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates, v down (rows top first)
  float advance = 0;                     // pen advance in pixels
};

class Font;
using FontPtr = std::shared_ptr<Font>;

class Font {
 public:
  // Bakes the printable ASCII and Latin-1 characters (and a few more, see the source). Returns
  // null and says why in error when the file cannot be read or is not a font.
  static FontPtr Load(const std::string& path, float pixelHeight, std::string& error);
  // The engine's default font (fonts/DejaVuSans.ttf under the asset root, at 48 px), loaded
  // once; null when missing (logged once).
  static FontPtr Default();

  float pixelHeight() const { return pixelHeight_; }
  float ascent() const { return ascent_; }    // pixels above the baseline
  float descent() const { return descent_; }  // pixels below the baseline (positive)
  float lineHeight() const { return lineHeight_; }
  const TexturePtr& atlas() const { return atlas_; }

  // The glyph of a code point; characters the font lacks map to '?'.
  const Glyph& Find(char32_t codepoint) const;
  // Width in pixels of one line of UTF-8 text.
  float MeasureWidth(std::string_view utf8) const;
  // Width in pixels of one line of already decoded text.
  float MeasureWidth(std::u32string_view text) const;

 private:
  Font() = default;
  float pixelHeight_ = 0, ascent_ = 0, descent_ = 0, lineHeight_ = 0;
  TexturePtr atlas_;
  std::unordered_map<char32_t, Glyph> glyphs_;
  Glyph fallback_;
};

// Decodes UTF-8; malformed bytes become U+FFFD so that outside text never breaks the layout.
std::u32string DecodeUtf8(std::string_view utf8);

}  // namespace engine

ENGINE_ENUM_NAMES(engine::TextAnchor, {"UpperLeft", engine::TextAnchor::UpperLeft},
                  {"UpperCenter", engine::TextAnchor::UpperCenter},
                  {"UpperRight", engine::TextAnchor::UpperRight},
                  {"MiddleLeft", engine::TextAnchor::MiddleLeft},
                  {"MiddleCenter", engine::TextAnchor::MiddleCenter},
                  {"MiddleRight", engine::TextAnchor::MiddleRight},
                  {"LowerLeft", engine::TextAnchor::LowerLeft},
                  {"LowerCenter", engine::TextAnchor::LowerCenter},
                  {"LowerRight", engine::TextAnchor::LowerRight})
