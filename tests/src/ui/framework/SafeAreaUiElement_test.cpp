/*
 * Checks how elements give way to the screen's insets, first by calling the adjustment directly,
 * then through the manager's init, and last with an indicator that fills the safe area. Screen
 * size and insets are global state, set in pixels, while positions and sizes are in canvas units,
 * so the expected numbers depend on the ratio between the two.
 */
#include "ui/framework/SafeAreaUiElement.h"

#include "engine/platform/Screen.h"
#include "src/ui/UiManagerFixture.h"
#include "ui/framework/SafeAreaIndicator.h"
#include "ui/framework/UiManagerBase.h"

using engine::Insets;
using engine::Screen;
using engine::UiRect;
using engine::Vec2;

namespace {

class SafeArea : public ui_test::UiManagerTest {
 protected:
  // The insets are static and would otherwise carry over into the next test.
  ~SafeArea() override { Screen::SetInsets({}); }
  UiRect& Bar(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 size) {
    engine::GameObject* go = Element(canvas, "Bar", size);
    UiRect& r = RectOf(go);
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.pivot = pivot;
    go->AddComponent<SafeAreaUiElement>();
    return r;
  }
  static void Adjust(UiRect& r) { r.GetComponent<SafeAreaUiElement>()->Adjust(); }
};

TEST_F(SafeArea, AnElementOnAnEdgeWithAnInsetMovesInwardByTheInsetLessTheMargin) {
  // An edge moves in by its inset less 13 units: 90 gives 77, and 10 gives -3, a step outwards. An
  // edge without an inset stays put. Only edges the element is anchored to count, so the right
  // inset of 23 does nothing to the element anchored at the left. Stretched, the edges move in by
  // 20, 40, 30 and 10: the size drops by 50 both ways and the centre shifts by (20 - 30) / 2 = -5
  // and (10 - 40) / 2 = -15.
  struct Case {
    const char* name;
    Vec2 screen;
    // In the order left, top, right, bottom.
    Insets insets;  // pixels
    Vec2 anchorMin, anchorMax, pivot;
    Vec2 position, size;  // expected, from position 0 and size 100 x 100
  } cases[] = {
      {"top bar under a 90-unit notch",
       {576, 1280},
       {0, 90, 0, 0},
       {0.5f, 1},
       {0.5f, 1},
       {0.5f, 1},
       {0, -77},
       {100, 100}},
      {"top bar without insets",
       {576, 1280},
       {},
       {0.5f, 1},
       {0.5f, 1},
       {0.5f, 1},
       {0, 0},
       {100, 100}},
      {"bottom bar over a 10-unit home bar",
       {576, 1280},
       {0, 0, 0, 10},
       {0.5f, 0},
       {0.5f, 0},
       {0.5f, 0},
       {0, -3},
       {100, 100}},
      {"a screen twice the reference: pixels are half units",
       {1152, 2560},
       {0, 180, 0, 0},
       {0.5f, 1},
       {0.5f, 1},
       {0.5f, 1},
       {0, -77},
       {100, 100}},
      {"left and right corners",
       {576, 1280},
       {33, 0, 23, 0},
       {0, 0.5f},
       {0, 0.5f},
       {0.5f, 0.5f},
       {20, 0},
       {100, 100}},
      {"a bar across the top moves whole",
       {576, 1280},
       {0, 90, 0, 0},
       {0, 1},
       {1, 1},
       {0.5f, 1},
       {0, -77},
       {100, 100}},
      {"stretched on all sides",
       {576, 1280},
       {33, 53, 43, 23},
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {-5, -15},
       {50, 50}},
      {"anchored in the middle: left alone",
       {576, 1280},
       {40, 90, 40, 40},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 100}},
  };
  for (const Case& c : cases) {
    Screen::Set(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y), 326);
    Screen::SetInsets(c.insets);
    UiRect& r = Bar(c.anchorMin, c.anchorMax, c.pivot, {100, 100});
    Adjust(r);
    EXPECT_NEAR(r.anchoredPosition.x, c.position.x, 1e-3f) << c.name;
    EXPECT_NEAR(r.anchoredPosition.y, c.position.y, 1e-3f) << c.name;
    EXPECT_NEAR(r.sizeDelta.x, c.size.x, 1e-3f) << c.name;
    EXPECT_NEAR(r.sizeDelta.y, c.size.y, 1e-3f) << c.name;
  }
}

TEST_F(SafeArea, TheManagerAdjustsOnceAtItsFirstInitInactiveElementsIncluded) {
  Screen::SetInsets({0, 90, 0, 0});
  UiRect& bar = Bar({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {100, 100});
  bar.gameObject()->SetActive(false);
  StartManager<UiManagerBase>();
  // This is the second init, after the one StartManager brought about. The bar must stay at -77
  // and not move by another 77.
  bus->Call<Events::Core::Init>();
  EXPECT_FLOAT_EQ(bar.anchoredPosition.y, -77);
}

TEST_F(SafeArea, TheIndicatorCoversTheSafeArea) {
  Screen::Set(1152, 2560, 326);
  Screen::SetInsets({20, 100, 40, 60});
  engine::GameObject* go = Element(canvas, "Indicator");
  go->AddComponent<SafeAreaIndicator>();
  Step();
  // At two pixels to the unit the insets are 10, 50, 20 and 30 units. The position is the left and
  // bottom inset, the size 576 - 10 - 20 = 546 by 1280 - 50 - 30 = 1200.
  EXPECT_EQ(RectOf(go).anchoredPosition, Vec2(10, 30));
  EXPECT_EQ(RectOf(go).sizeDelta, Vec2(546, 1200));
}

}  // namespace
