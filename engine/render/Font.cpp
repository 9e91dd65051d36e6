/*
 * Turns a TrueType file into glyph quads, line metrics and a one-channel coverage atlas, and
 * measures UTF-8 text with them. Load reads the file, packs a fixed set of code points and keeps
 * the resulting places, but drops the pixels. The atlas texture gets a callback that reads and
 * packs the file again when pixels are wanted, so both runs must use the same ranges, atlas size
 * and packing settings. Text is decoded to code points first, then each is looked up, with a
 * fallback glyph for those outside the set.
 */
#include "engine/render/Font.h"

#include <stb_truetype.h>

#include <fstream>
#include <iterator>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kAtlasSize = 1024;

// Latin-1 and the typographic marks that game texts use (dashes, quotes, ellipsis, euro).
struct Range {
  // First code point and how many follow in sequence: {32, 95} covers 32 to 126.
  int first;
  int count;
};
constexpr Range kRanges[] = {{32, 95},    {160, 96},   {0x2013, 2}, {0x2018, 2},
                             {0x201C, 2}, {0x2026, 1}, {0x20AC, 1}, {0xFFFD, 1}};

bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // An empty file counts as unreadable, so the font parser gets at least one byte.
  return !out.empty();
}

// Packs every range's glyphs into a coverage bitmap of kAtlasSize squared. Packing is
// deterministic, so packing again gives the same places (the atlas is re-made that way).
bool Pack(const std::vector<unsigned char>& data, float pixelHeight,
          std::vector<unsigned char>& coverage,
          std::vector<std::vector<stbtt_packedchar>>& packed) {
  coverage.assign(kAtlasSize * kAtlasSize, 0);
  stbtt_pack_context pack;
  // Stride 0 means tightly packed rows; the padding of 1 keeps a pixel between neighbouring
  // glyphs.
  if (!stbtt_PackBegin(&pack, coverage.data(), kAtlasSize, kAtlasSize, 0, 1, nullptr)) {
    return false;
  }
  stbtt_PackSetOversampling(&pack, 1, 1);
  packed.clear();
  for (const Range& r : kRanges) {
    // Sized before the call, which writes r.count entries; packed stays parallel to kRanges, as
    // Load's glyph loop indexes both by r.
    packed.emplace_back(static_cast<std::size_t>(r.count));
    stbtt_PackFontRange(&pack, data.data(), 0, pixelHeight, r.first, r.count, packed.back().data());
  }
  stbtt_PackEnd(&pack);
  return true;
}

}  // namespace

FontPtr Font::Load(const std::string& path, float pixelHeight, std::string& error) {
  std::vector<unsigned char> data;
  if (!ReadFile(path, data)) {
    error = "cannot read font file " + path;
    return nullptr;
  }
  stbtt_fontinfo info;
  // Index 0 is also the face Pack uses, so metrics and glyphs come from the same one.
  int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) {
    error = "not a TrueType font: " + path;
    return nullptr;
  }

  std::vector<unsigned char> coverage;
  std::vector<std::vector<stbtt_packedchar>> packed;
  if (!Pack(data, pixelHeight, coverage, packed)) {
    error = "cannot start packing font " + path;
    return nullptr;
  }

  FontPtr font(new Font());
  font->pixelHeight_ = pixelHeight;
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
  font->ascent_ = static_cast<float>(ascent) * scale;
  // The font gives descent as negative below the baseline. With ascent 1900, descent -500, no line
  // gap and 48 pixels, the scale is 0.02, giving 38 above, 10 below and a line height of 48.
  font->descent_ = -static_cast<float>(descent) * scale;
  font->lineHeight_ = static_cast<float>(ascent - descent + lineGap) * scale;

  // The glyph places are kept; the atlas's pixels are packed again only when it is uploaded.
  font->atlas_ = std::make_shared<Texture>(
      kAtlasSize, kAtlasSize,
      [path, pixelHeight](std::vector<std::uint8_t>& px) {
        std::vector<unsigned char> file, cover;
        std::vector<std::vector<stbtt_packedchar>> places;
        if (!ReadFile(path, file) || !Pack(file, pixelHeight, cover, places)) {
          Log::Error("Font atlas of " + path + " could not be made again");
          return false;
        }
        px = std::move(cover);
        return true;
      },
      Texture::Format::Alpha8);

  const float inv = 1.0f / kAtlasSize;
  for (std::size_t r = 0; r < std::size(kRanges); ++r) {
    for (int i = 0; i < kRanges[r].count; ++i) {
      const stbtt_packedchar& c = packed[r][static_cast<std::size_t>(i)];
      Glyph g{c.xoff,     c.yoff,     c.xoff2,    c.yoff2,   c.x0 * inv,
              c.y0 * inv, c.x1 * inv, c.y1 * inv, c.xadvance};
      font->glyphs_[static_cast<char32_t>(kRanges[r].first + i)] = g;
    }
  }
  // '?' (63) lies in the first range, so this finds an existing entry.
  font->fallback_ = font->glyphs_[U'?'];
  return font;
}

FontPtr Font::Default() {
  // Initialised once, so a failed load is remembered as null and not tried again.
  static FontPtr font = [] {
    std::string error;
    FontPtr f = Load(Assets::root() + "/fonts/DejaVuSans.ttf", 48, error);
    if (!f) Log::Error("Default font unavailable: " + error);
    if (f) QueueForUpload(f->atlas());
    return f;
  }();
  return font;
}

const Glyph& Font::Find(char32_t codepoint) const {
  auto it = glyphs_.find(codepoint);
  return it == glyphs_.end() ? fallback_ : it->second;
}

float Font::MeasureWidth(std::string_view utf8) const {
  return MeasureWidth(DecodeUtf8(utf8));
}

float Font::MeasureWidth(std::u32string_view text) const {
  float width = 0;
  // Advances are summed without kerning; a line break is outside the ranges and would count as a
  // '?'.
  for (char32_t c : text) width += Find(c).advance;
  return width;
}

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80           ? 0
                : (b >> 5) == 0x6  ? 1
                : (b >> 4) == 0xE  ? 2
                : (b >> 3) == 0x1E ? 3
                                   : -1;
    // A stray continuation byte, or a sequence cut off by the end of the text, costs one U+FFFD
    // per byte.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload: for C3 A9, C3 & 1F gives 3, then 3 << 6 | 29 gives
    // E9.
    char32_t cp = extra == 0 ? b : static_cast<char32_t>(b & (0x3F >> extra));
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((c & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed too.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kMin[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
      out.push_back(0xFFFD);
      // Skips only the lead byte, so C3 41 yields U+FFFD and then 'A' rather than losing the
      // letter.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

}  // namespace engine
