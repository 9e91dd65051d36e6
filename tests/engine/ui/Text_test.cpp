/*
 * Measures text at size 40 without a scene and checks that size tags scale only the part they
 * enclose, while malformed ones are measured as ordinary characters.
 */
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include "engine/render/Font.h"

namespace {

// Returns -1 when the text does not come out as one line, so the comparison fails instead of
// measuring a broken layout.
float Width(const std::string& text) {
  engine::Text label;
  label.text = text;
  label.wrap = false;
  return label.Lines(40, 1000).size() == 1 ? label.MeasuredWidth(40, 1000) : -1;
}

}  // namespace

TEST(Text, SizeMarkupScalesItsPartAndDrawsNoTag) {
  if (!engine::Font::Default()) GTEST_SKIP() << "no default font";
  float x = Width("x"), five = Width("5");
  EXPECT_NEAR(Width("<size=70%>x</size>5"), 0.7f * x + five, 0.01f);
  EXPECT_NEAR(Width("CLAIM <size=80%>x</size>10"), Width("CLAIM ") + 0.8f * x + Width("10"), 0.01f);
}

TEST(Text, MalformedMarkupStaysAsWritten) {
  if (!engine::Font::Default()) GTEST_SKIP() << "no default font";
  for (const char* text : {"<size=abc%>x", "<size=70>x", "<size=0%>x", "<size=70%"}) {
    EXPECT_NEAR(
        Width(text),
        engine::Font::Default()->MeasureWidth(text) * 40 / engine::Font::Default()->pixelHeight(),
        0.01f)
        << text;
  }
}
