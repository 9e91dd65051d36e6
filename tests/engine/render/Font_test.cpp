/*
 * Checks the decoding of UTF-8 text, the metrics and atlas of the default font, and the errors
 * from loading a bad file. Decoding is tested apart from any font; the font checks then follow a
 * character from its glyph to its measured width and to the atlas pixels.
 */
#include "engine/render/Font.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Utf8Case {
  const char* name;
  std::string bytes;
  std::u32string expected;
};

TEST(RenderFont, DecodesUtf8AndReplacesMalformedBytes) {
  // Malformed input gives one U+FFFD for each byte, not one for each broken sequence: the cut-off
  // E2 82 gives two and the surrogate ED A0 80 gives three. The stray continuation is split into
  // two literals because \x80B would be read as a single hex escape.
  const Utf8Case cases[] = {
      {"ascii", "Level 7", U"Level 7"},
      {"two and three bytes", "\xC3\xA9\xE2\x82\xAC", U"\u00E9\u20AC"},
      {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
      {"truncated at the end", "A\xE2\x82", U"A\uFFFD\uFFFD"},
      {"stray continuation",
       "\x80"
       "B",
       U"\uFFFDB"},
      {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
      {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.name;
}

TEST(RenderFont, BakesDefaultFontWithMetrics) {
  FontPtr font = Font::Default();
  ASSERT_NE(font, nullptr);
  EXPECT_GT(font->ascent(), 0);
  EXPECT_GT(font->lineHeight(), font->ascent());
  const Glyph& a = font->Find(U'A');
  EXPECT_GT(a.advance, 0);
  EXPECT_LT(a.y0, 0);  // above the baseline
  EXPECT_GT(a.u1, a.u0);
  // Characters outside the baked set fall back to '?'.
  EXPECT_EQ(font->Find(U'\u4E00').advance, font->Find(U'?').advance);
  // The width is the plain sum of the advances, with no kerning between the two letters.
  EXPECT_FLOAT_EQ(font->MeasureWidth("AA"), 2 * a.advance);
  // Some atlas pixel carries coverage.
  bool covered = false;
  const auto& px = font->atlas()->pixels();
  for (std::size_t i = 0; i < px.size() && !covered; ++i) covered = px[i] > 0;
  EXPECT_TRUE(covered);
}

TEST(RenderFont, LoadReportsMissingAndInvalidFiles) {
  std::string error;
  EXPECT_EQ(Font::Load("/nonexistent/font.ttf", 32, error), nullptr);
  EXPECT_NE(error.find("cannot read font file"), std::string::npos);
  error.clear();
  // This file exists and can be read, so loading gets past the first error and fails on the
  // content instead.
  EXPECT_EQ(Font::Load(std::string(GAME_ASSETS_DIR) + "/fonts/DejaVuSans-LICENSE.txt", 32, error),
            nullptr);
  EXPECT_NE(error.find("not a TrueType font"), std::string::npos);
}

}  // namespace
