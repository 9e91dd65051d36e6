/*
 * Builds small canvases with the fixture's helpers, runs a frame and reads back the draw list:
 * batches point into the indices, and the indices into the vertices. Positions there are screen
 * pixels from the top left with y downwards, while anchors and pivots have y upwards. The screen
 * is 576 x 1280, so a centred element sits around (288, 640). Tests that loop over several
 * canvases deactivate each one after its case, because the next frame would draw it again.
 */
#include <cmath>
#include <string>

#include "engine/ui/OpacityGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"

using namespace engine;
using testing_support::UiTest;

namespace {

class UiDrawing : public UiTest {
 protected:
  // Returns a reference to the current list, not a copy, so read what you need before drawing the
  // next frame.
  const UiDrawList& Draw() {
    Step(1);
    return CurrentUiDrawList();
  }
  // Covered area of a range of triangles, in square pixels.
  static float Area(const UiDrawList& list, std::uint32_t first, std::uint32_t count) {
    float area = 0;
    for (std::uint32_t i = first; i < first + count; i += 3) {
      Vec2 a = list.vertices[list.indices[i]].position,
           b = list.vertices[list.indices[i + 1]].position,
           c = list.vertices[list.indices[i + 2]].position;
      // Half the cross product of two edges; the absolute value makes the winding irrelevant. A
      // 100 x 100 quad gives 5000 + 5000. Overlapping triangles count twice, so overdraw shows as
      // too much area.
      area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
  }
};

TEST_F(UiDrawing, PixelsRunFromTheTopLeftAndOpacityMultiplies) {
  GameObject* canvas = Root();
  GameObject* panel = Element(canvas, "Panel", {100, 40});
  // Anchors and pivot at (0, 1) pin the panel's top left corner to the canvas's, so its 100 x 40
  // pixels must run from (0, 0) to (100, 40).
  RectOf(panel).anchorMin = RectOf(panel).anchorMax = RectOf(panel).pivot = {0, 1};
  panel->GetComponent<Image>()->color = {1, 0, 0, 0.5f};
  panel->AddComponent<OpacityGroup>()->alpha = 0.5f;
  const UiDrawList& list = Draw();
  ASSERT_EQ(list.batches.size(), 1u);
  ASSERT_EQ(list.vertices.size(), 4u);
  Vec2 lo(1e9f), hi(-1e9f);
  for (const UiVertex& v : list.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
    // The image's own alpha times the group's: 0.5 * 0.5.
    EXPECT_FLOAT_EQ(v.color.a, 0.25f);
  }
  EXPECT_EQ(lo, Vec2(0, 0));
  EXPECT_EQ(hi, Vec2(100, 40));
}

TEST_F(UiDrawing, BatchesFollowRootOrderAndBreakOnTextureChanges) {
  // Created first but sorted last, so creation order cannot pass for sort order.
  GameObject* top = Root("Top", 2);
  Element(top, "TopA");
  GameObject* bottom = Root("Bottom", 1);
  Element(bottom, "Plain1");
  Element(bottom, "Plain2");
  auto* round = Element(bottom, "Round")->GetComponent<Image>();
  round->SetSprite(sprites::RoundedRect(8));
  round->type = ImageType::Sliced;
  Element(bottom, "Hidden")->GetComponent<Image>()->color = Color::Clear();
  const UiDrawList& list = Draw();
  // Bottom's two plain images share a batch, its rounded one breaks it, Top comes last.
  ASSERT_EQ(list.batches.size(), 3u);
  EXPECT_EQ(list.batches[0].texture, nullptr);
  EXPECT_EQ(list.batches[0].indexCount, 12u);
  EXPECT_NE(list.batches[1].texture, nullptr);
  EXPECT_EQ(list.batches[1].indexCount, 9u * 6);  // nine slices
  EXPECT_EQ(list.batches[2].texture, nullptr);
  // The third batch starts after two plain quads of 6 indices and nine slices of 6: 12 + 54 = 66.
  EXPECT_EQ(list.batches[2].firstIndex, 12u + 54u);
}

// An opaque overlay over the whole screen hides the world and what the UI drew before it; only
// a plain, screen-sized, fully opaque box does.
TEST_F(UiDrawing, AnOpaqueScreenOverlayLeavesOutWhatItHides) {
  struct Case {
    const char* name;
    void (*shape)(GameObject* overlay);
    bool covers;
  };
  const Case cases[] = {
      {"opaque, screen-sized", [](GameObject*) {}, true},
      {"half transparent",
       [](GameObject* o) { o->GetComponent<Image>()->color.a = 0.5f; }, false},
      {"rounded corners",
       [](GameObject* o) { o->GetComponent<Image>()->SetSprite(sprites::RoundedRect(8)); },
       false},
      {"smaller than the screen",
       [](GameObject* o) { o->GetComponent<UiRect>()->sizeDelta = {-2, 0}; }, false},
  };
  for (const Case& c : cases) {
    GameObject* canvas = Root("Canvas" + std::string(c.name));
    Element(canvas, "Below");
    GameObject* overlay = Element(canvas, "Overlay");
    // Stretched to the canvas before the case shapes it, so a sizeDelta is relative to the full
    // screen: -2 leaves the overlay 574 of 576 pixels wide.
    RectOf(overlay).SetStretch();
    c.shape(overlay);
    Element(canvas, "Above", {50, 50});
    const UiDrawList& list = Draw();
    EXPECT_EQ(list.coversScreen, c.covers) << c.name;
    // When the overlay covers, Below is dropped and two quads remain, 8 vertices. Otherwise all
    // three are drawn, 12.
    EXPECT_EQ(list.vertices.size(), c.covers ? 8u : 12u) << c.name;  // four per quad
    canvas->SetActive(false);
  }
}

TEST_F(UiDrawing, FillsCoverTheirShareOfTheRectangle) {
  struct Case {
    FillMethod method;
    FillOrigin origin;
    float amount;
    // Part of the area expected to be filled. For a radial fill, angle and area agree only at
    // whole octants: lines from the centre to the corners and edge midpoints cut the square into
    // eight equal triangles, so 0.625 is five of them, 6250 of 10000 square pixels.
    float share;
  } cases[] = {
      {FillMethod::Horizontal, FillOrigin::Left, 0.5f, 0.5f},
      {FillMethod::Vertical, FillOrigin::Top, 0.3f, 0.3f},
      {FillMethod::Radial360, FillOrigin::Top, 0.25f, 0.25f},
      {FillMethod::Radial360, FillOrigin::Bottom, 0.625f, 0.625f},  // whole octants of a square
      {FillMethod::Radial360, FillOrigin::Left, 1, 1},
      {FillMethod::Radial360, FillOrigin::Right, 0, 0},
  };
  for (const Case& c : cases) {
    GameObject* canvas = Root();
    auto* image = Element(canvas, "Fill", {100, 100})->GetComponent<Image>();
    image->type = ImageType::Filled;
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillAmount = c.amount;
    const UiDrawList& list = Draw();
    // An amount of 0 may leave no batch at all, and then there is no first batch to read.
    float area = list.batches.empty() ? 0 : Area(list, 0, list.batches[0].indexCount);
    EXPECT_NEAR(area, 100 * 100 * c.share, 1) << static_cast<int>(c.method) << " " << c.amount;
    canvas->SetActive(false);
  }
}

// An area cannot tell one quarter from another, so this test pins the start and the direction of
// the fill.
TEST_F(UiDrawing, RadialFillFromTheTopClockwiseCoversTheTopRight) {
  GameObject* canvas = Root();
  auto* image = Element(canvas, "Fill", {100, 100})->GetComponent<Image>();
  image->type = ImageType::Filled;
  image->fillMethod = FillMethod::Radial360;
  image->fillOrigin = FillOrigin::Top;
  image->fillAmount = 0.25f;
  const UiDrawList& list = Draw();
  // Centre (288, 640) in top-left pixels: the quarter lies right of it and above it.
  for (const UiVertex& v : list.vertices) {
    EXPECT_GE(v.position.x, 288 - 1e-3);
    EXPECT_LE(v.position.y, 640 + 1e-3);
  }
}

TEST_F(UiDrawing, TextWrapsAlignsAndFitsItsBox) {
  GameObject* canvas = Root();
  GameObject* go = GameObject::Create("Label");
  go->transform().SetParent(&canvas->transform(), false);
  go->AddComponent<UiRect>()->sizeDelta = {200, 100};
  auto* text = go->AddComponent<Text>();
  text->fontSize = 20;
  text->text = "one two three four five six seven";
  Rect box{-100, -50, 200, 100};
  std::vector<std::u32string> lines = text->Lines(20, 200);
  ASSERT_GT(lines.size(), 1u);
  for (const auto& line : lines) {
    EXPECT_LE(text->LineWidth(line, 20), 200);
    // The space at which a line breaks must not start the next one.
    EXPECT_NE(line.front(), U' ');
  }
  text->wrap = false;
  EXPECT_EQ(text->Lines(20, 200).size(), 1u);
  text->text = "a\nb";
  // A written line break counts even with wrapping off.
  EXPECT_EQ(text->Lines(20, 200).size(), 2u);

  text->bestFit = true;
  text->minSize = 8;
  text->maxSize = 200;
  text->wrap = true;
  text->text = "FIT";
  float fitted = text->SizeFor(box);
  // Well above the fontSize of 20 set earlier, so the size comes from the box.
  EXPECT_GT(fitted, 30);
  EXPECT_LE(fitted, 100);  // one line of the font's height must stay inside 100
  // The bytes 0xFF and 0xFE never occur in valid UTF-8. Keep the space after them: a following b
  // would be read as part of the hex escape.
  text->text = "\xff\xfe broken UTF-8 is drawn, not trusted";
  EXPECT_GE(text->SizeFor(box), 8);
}

TEST_F(UiDrawing, TextGlyphsSitInsideAndAlignInTheirRectangle) {
  GameObject* canvas = Root();
  GameObject* go = GameObject::Create("Label");  // one graphic per element: no image here
  go->transform().SetParent(&canvas->transform(), false);
  go->AddComponent<UiRect>()->sizeDelta = {400, 100};
  auto* text = go->AddComponent<Text>();
  text->text = "Héllo";
  text->fontSize = 40;
  struct Case {
    TextAnchor anchor;
    // Both ranges are 212 pixels wide, so text left in the centre or at the wrong side fails one
    // of the bounds.
    float left, right;  // expected horizontal extent within the 88..488 box
  } cases[] = {
      {TextAnchor::MiddleLeft, 88, 300},
      {TextAnchor::MiddleRight, 276, 488},
  };
  for (const Case& c : cases) {
    text->alignment = c.anchor;
    const UiDrawList& list = Draw();
    ASSERT_FALSE(list.vertices.empty());
    float lo = 1e9f, hi = -1e9f;
    for (const UiVertex& v : list.vertices) {
      lo = std::min(lo, v.position.x);
      hi = std::max(hi, v.position.x);
      EXPECT_GE(v.position.y, 590);
      EXPECT_LE(v.position.y, 690);
    }
    EXPECT_GE(lo, c.left - 1);
    EXPECT_LE(hi, c.right + 1);
    // One quad for each of five characters, although the é takes more than one byte in UTF-8.
    EXPECT_EQ(list.vertices.size(), 5u * 4);
  }
}

}  // namespace
