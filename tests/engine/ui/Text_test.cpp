/*
 * Checks the text label on its own, with no UI system running. One half measures laid out lines
 * and compares size markup with its parts measured separately or with the font itself, so no
 * expected width is tied to one font. The other half draws a label, changes it, draws it again and
 * compares the vertices with those of a new label.
 */
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include "engine/render/Font.h"

namespace {

// Width at size 40 with wrapping off. Anything but exactly one line gives -1, which no expected
// width comes near.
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
    // The font measures at its own pixel height, so the result is scaled to size 40 as in Width().
    // The tag's characters count in full.
    EXPECT_NEAR(
        Width(text),
        engine::Font::Default()->MeasureWidth(text) * 40 / engine::Font::Default()->pixelHeight(),
        0.01f)
        << text;
  }
}

namespace {

std::vector<engine::UiVertex> Drawn(engine::Text& label, const engine::Rect& rect) {
  engine::UiDrawList list;
  engine::UiMesh mesh(list, glm::mat3(1.0f), 1000, label.DrawColor());
  label.Populate(mesh, rect);
  return list.vertices;
}

bool Same(const std::vector<engine::UiVertex>& a, const std::vector<engine::UiVertex>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].position != b[i].position || a[i].uv != b[i].uv || a[i].color != b[i].color)
      return false;
  }
  return true;
}

}  // namespace

// The layout is kept between frames: every change that shapes it must show at once, exactly as
// a label made afresh with the same fields would draw it.
TEST(Text, AKeptLayoutFollowsEveryChange) {
  if (!engine::Font::Default()) GTEST_SKIP() << "no default font";
  const engine::Rect wide{-200, -50, 400, 100};
  struct Change {
    const char* name;
    void (*apply)(engine::Text&, engine::Rect&);
  };
  // Wrap and line spacing also narrow the box to 90, since they only matter where the text may
  // need more than one line.
  const Change changes[] = {
      {"text", [](engine::Text& t, engine::Rect&) { t.text = "Level 21"; }},
      {"rich colour",
       [](engine::Text& t, engine::Rect&) { t.text = "<color=#FF0000>Level</color> 20"; }},
      {"rectangle", [](engine::Text&, engine::Rect& r) { r.width = 90; }},
      {"font size", [](engine::Text& t, engine::Rect&) { t.fontSize = 30; }},
      {"alignment",
       [](engine::Text& t, engine::Rect&) { t.alignment = engine::TextAnchor::UpperLeft; }},
      {"wrap", [](engine::Text& t, engine::Rect& r) { r.width = 90, t.wrap = false; }},
      {"best fit", [](engine::Text& t, engine::Rect&) { t.bestFit = true; }},
      {"line spacing", [](engine::Text& t, engine::Rect& r) { r.width = 90, t.lineSpacing = 2; }},
      {"colour",
       [](engine::Text& t, engine::Rect&) {
         t.color = {0, 1, 0, 1};
       }},
      {"tint",
       [](engine::Text& t, engine::Rect&) {
         t.tint = {0.5f, 0.5f, 0.5f, 1};
       }},
  };
  for (const Change& change : changes) {
    engine::Text kept;
    kept.text = "Level 20";
    engine::Rect rect = wide;
    const auto before = Drawn(kept, rect);
    EXPECT_TRUE(Same(Drawn(kept, rect), before)) << "unchanged, drawn again";
    change.apply(kept, rect);
    engine::Text fresh;
    // Must copy every label field that a change above touches; a new case on another field needs
    // its copy here.
    fresh.text = kept.text, fresh.fontSize = kept.fontSize, fresh.alignment = kept.alignment;
    fresh.wrap = kept.wrap, fresh.bestFit = kept.bestFit, fresh.lineSpacing = kept.lineSpacing;
    fresh.color = kept.color, fresh.tint = kept.tint;
    const auto after = Drawn(kept, rect);
    EXPECT_TRUE(Same(after, Drawn(fresh, rect))) << change.name;
    // Without this, a change with no visible effect would pass and prove nothing.
    EXPECT_FALSE(Same(after, before)) << change.name << " changed nothing drawn";
  }
}
