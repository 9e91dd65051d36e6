/*
 * Checks where UI elements land in screen pixels, with the origin at the bottom left. Each test
 * builds a canvas through the fixture, sets anchors, pivots or transforms, and calls Layout() by
 * hand instead of running frames. Bounds and conversions are read back after that call, so a
 * change to the screen or a transform must be followed by another Layout() before its result is
 * checked. The scaler test needs no layout, since it queries the root directly.
 */
#include <cmath>

#include "engine/ui/UiFixture.h"

using namespace engine;
using testing_support::UiTest;

namespace {

class UiLayout : public UiTest {};

Rect Bounds(UiRect& r) {
  return r.ScreenBounds();
}

// Tolerance is a thousandth of a pixel; the label tells which element failed.
void ExpectRect(const Rect& actual, const Rect& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
  EXPECT_NEAR(actual.width, expected.width, 1e-3) << what;
  EXPECT_NEAR(actual.height, expected.height, 1e-3) << what;
}

TEST_F(UiLayout, AnchorsAndPivotFollowAResolutionChange) {
  GameObject* canvas = Root();
  // Top-right corner, pivot at its own top-right, 10 in and 20 down.
  UiRect& corner = RectOf(Element(canvas, "Corner", {100, 50}, {-10, -20}));
  // With both anchors on one point, sizeDelta is the plain size. At 576 x 1280 the right edge is
  // 576 - 10 = 566 and the top 1280 - 20 = 1260, so the rectangle starts at (466, 1210).
  corner.anchorMin = corner.anchorMax = corner.pivot = {1, 1};
  // Stretched with a 10-unit margin.
  UiRect& panel = RectOf(Element(canvas, "Panel", {-20, -20}));
  // With the anchors apart, sizeDelta is added to the canvas size: 576 - 20 = 556 wide, leaving 10
  // on each side.
  panel.anchorMin = {0, 0};
  panel.anchorMax = {1, 1};
  // Bottom-centre, pivot at its bottom.
  UiRect& bar = RectOf(Element(canvas, "Bar", {200, 40}, {0, 30}));
  bar.anchorMin = bar.anchorMax = {0.5f, 0};
  bar.pivot = {0.5f, 0};

  struct Case {
    int width, height;
    Rect corner, panel, bar;
  } cases[] = {
      {576, 1280, {466, 1210, 100, 50}, {10, 10, 556, 1260}, {188, 30, 200, 40}},
      // Twice the reference: everything doubles.
      {1152, 2560, {932, 2420, 200, 100}, {20, 20, 1112, 2520}, {376, 60, 400, 80}},
      // Shorter screen, matched on width: scale 1, the canvas is 1024 high.
      {576, 1024, {466, 954, 100, 50}, {10, 10, 556, 1004}, {188, 30, 200, 40}},
  };
  // The elements stay untouched between cases, so only the new screen size can move them.
  for (const Case& c : cases) {
    Screen::Set(c.width, c.height, 326);
    ui.Layout();
    ExpectRect(Bounds(corner), c.corner, "corner");
    ExpectRect(Bounds(panel), c.panel, "panel");
    ExpectRect(Bounds(bar), c.bar, "bar");
  }
}

TEST_F(UiLayout, ScalerMatchedOnHeight) {
  auto* root = Root()->GetComponent<UiRoot>();
  struct Case {
    float match;
    float scale;
  } cases[] = {
      {1, 1.5f},                         // 1920 / 1280
      {0, 1.875f},                       // 1080 / 576
      {0.5f, std::sqrt(1.5f * 1.875f)},  // halfway in log space
  };
  for (const Case& c : cases) {
    root->matchWidthOrHeight = c.match;
    EXPECT_NEAR(root->ScaleFactorFor({1080, 1920}), c.scale, 1e-4) << c.match;
  }
  root->matchWidthOrHeight = 1;
  // Matched on height the scale is 1920 / 1280 = 1.5, so the canvas is 1080 / 1.5 = 720 units
  // wide.
  Screen::Set(1080, 1920, 440);
  EXPECT_NEAR(root->canvasSize().x, 720, 1e-3);
  EXPECT_NEAR(root->canvasSize().y, 1280, 1e-3);
  root->scaleMode = ScaleMode::ConstantPixelSize;
  root->constantScale = 2;
  EXPECT_FLOAT_EQ(root->scaleFactor(), 2);
}

TEST_F(UiLayout, NestedElementsCarryScaleAndRotationAroundThePivot) {
  GameObject* canvas = Root();
  GameObject* parent = Element(canvas, "Parent", {200, 200});
  parent->transform().setLocalScale({2, 2, 1});
  UiRect& child = RectOf(Element(parent, "Child", {50, 20}, {50, 0}));
  ui.Layout();
  // Parent centre (288, 640); the child sits 100 px right of it at twice its size.
  ExpectRect(Bounds(child), {338, 620, 100, 40}, "scaled");
  parent->transform().setLocalScale({1, 1, 1});
  // A quarter turn carries the child's offset (50, 0) to (0, 50), so its centre is (288, 690) and
  // its 50 x 20 size becomes 20 x 50.
  parent->transform().setLocalEulerAngles({0, 0, 90});
  ui.Layout();
  ExpectRect(Bounds(child), {278, 665, 20, 50}, "rotated");
  Vec2 local = child.ScreenToLocal({288, 690});
  EXPECT_NEAR(local.x, 0, 1e-3);
  EXPECT_NEAR(local.y, 0, 1e-3);
}

TEST_F(UiLayout, MovePivotToPlacesTheElementOnAScreenPoint) {
  GameObject* canvas = Root();
  Screen::Set(1152, 2560, 326);
  UiRect& r = RectOf(Element(canvas, "E", {40, 40}));
  r.anchorMin = r.anchorMax = {0, 0};
  ui.Layout();
  // The screen is at scale 2 and the anchor at the bottom-left corner, so pixel (300, 500) becomes
  // anchoredPosition (150, 250).
  r.MovePivotTo({300, 500});
  ui.Layout();
  EXPECT_NEAR(r.anchoredPosition.x, 150, 1e-3);
  EXPECT_NEAR(r.anchoredPosition.y, 250, 1e-3);
  Vec2 p = r.LocalToScreen({0, 0});
  EXPECT_NEAR(p.x, 300, 1e-3);
  EXPECT_NEAR(p.y, 500, 1e-3);
}

}  // namespace
