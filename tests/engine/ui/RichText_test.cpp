/*
 * Checks the markup parser by itself, then its effect on drawn text. Parsing turns a source string
 * into visible characters plus a style index for each, and the drawing tests read the result back
 * as vertices and fitted font sizes.
 */
#include "engine/ui/RichText.h"

#include <string>

#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"

using namespace engine;

namespace {

// Narrows each character to one byte, which is enough because the sources passed in are plain
// ASCII.
std::string Shown(const RichText& r) {
  std::string out;
  for (char32_t c : r.chars) out += static_cast<char>(c);
  return out;
}

TEST(RichTextParse, TagsStyleTheirTextAndAnythingElseIsShownAsItStands) {
  struct Case {
    const char* source;
    const char* shown;
  } cases[] = {
      {"plain", "plain"},
      {"<b>Bold</b> move", "Bold move"},
      {"x <size=150%>big</size> y", "x big y"},
      {"<color=#FF8000>orange</color>", "orange"},
      {"<b><color=#00ff00>both</color></b>", "both"},
      {"<i>unknown</i>", "<i>unknown</i>"},
      {"<size=big%>bad</size>", "<size=big%>bad</size>"},  // the end tag has nothing open
      {"<color=#12345>short</color>", "<color=#12345>short</color>"},
      {"</b>stray", "</b>stray"},
      {"a < b and c>d", "a < b and c>d"},
      {"open <b", "open <b"},
      {"<size=0%>none</size>", "<size=0%>none</size>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Shown(RichText::Parse(c.source)), c.shown) << c.source;
}

TEST(RichTextParse, NestedTagsCombineAndEndTagsRestore) {
  RichText r = RichText::Parse("a<size=200%>b<color=#FF0000>c<b>d</b></color>e</size>f");
  ASSERT_EQ(Shown(r), "abcdef");
  // Two lookups: r.style gives the character's index into r.styles, which holds the styles
  // themselves. Characters a to f are 0 to 5, tags not counted, so style(3) is d, inside all three
  // tags.
  auto style = [&](std::size_t i) { return r.styles[r.style[i]]; };
  EXPECT_EQ(style(0), TextStyle{});
  EXPECT_EQ(style(1).scale, 2);
  EXPECT_FALSE(style(1).colored);
  EXPECT_TRUE(style(2).colored);
  EXPECT_EQ(style(2).color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(style(3), (TextStyle{2, true, true, {1, 0, 0, 1}}));
  EXPECT_EQ(style(4), style(1));
  EXPECT_EQ(style(5), TextStyle{});
}

class RichTextDrawing : public testing_support::UiTest {
 protected:
  // The object gets a Text but no Image, so every vertex in the draw list belongs to a glyph.
  Text* Label(const std::string& text) {
    GameObject* go = GameObject::Create("Label");
    go->transform().SetParent(&Root()->transform(), false);
    go->AddComponent<UiRect>()->sizeDelta = {400, 200};
    auto* label = go->AddComponent<Text>();
    label->text = text;
    label->color = {1, 1, 1, 1};
    return label;
  }
};

TEST_F(RichTextDrawing, ColouredRunsAndLargerLinesDraw) {
  Text* label = Label("ab<color=#FF0000>cd</color>");
  Step();
  const UiDrawList& list = CurrentUiDrawList();
  // Four glyphs of four vertices each, in text order: vertex 0 belongs to the white a and vertex
  // 15 to the red d.
  ASSERT_EQ(list.vertices.size(), 16u);
  EXPECT_EQ(list.vertices[0].color, Vec4(1, 1, 1, 1));
  EXPECT_EQ(list.vertices[15].color, Vec4(1, 0, 0, 1));

  // Bold draws a second copy of each glyph; twice the size needs half the best-fit size.
  label->text = "<b>ab</b>";
  Step();
  // Two bold glyphs, two copies, four vertices: 16 again.
  EXPECT_EQ(CurrentUiDrawList().vertices.size(), 16u);
  label->bestFit = true;
  // Wide limits, since a size cut off by either of them would no longer show the halving.
  label->minSize = 10;
  label->maxSize = 200;
  label->text = "ab";
  float fitPlain = label->SizeFor({0, 0, 400, 200});
  label->text = "<size=200%>ab</size>";
  EXPECT_NEAR(label->SizeFor({0, 0, 400, 200}), fitPlain / 2, 1);
}

}  // namespace
