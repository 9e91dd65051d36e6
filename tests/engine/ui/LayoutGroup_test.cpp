/*
 * Builds small element trees on a 576 x 1280 screen and checks where layout groups put their
 * children and how a slider answers the pointer. Elements are centred on (288, 640) unless a group
 * places them, and y grows upwards. Placed runs a layout pass before it measures, so changed
 * settings take effect in the next call.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/ui/Slider.h"
#include "engine/ui/UiFixture.h"

using namespace engine;
using testing_support::UiTest;

namespace {

class UiLayoutGroups : public UiTest {
 protected:
  // The screen rectangle of an element after a layout pass: left, bottom, width, height.
  Rect Placed(GameObject* go) {
    UiSystem::current().Layout();
    return RectOf(go).ScreenBounds();
  }
};

TEST_F(UiLayoutGroups, AVerticalGroupStacksItsChildrenDownAndFillsItsWidth) {
  GameObject* canvas = Root();
  GameObject* list = Element(canvas, "List", {300, 600});
  auto* group = list->AddComponent<LayoutGroup>();
  // The first two values narrow the children: 300 - 10 - 20 = 270, starting at 138 + 10. The third
  // is the gap at the top. The inactive child takes neither a slot nor a spacing, so B follows A
  // after a single 5.
  group->padding = {10, 20, 30, 0};
  group->spacing = 5;
  group->controlChildSize = true;
  GameObject* a = Element(list, "A", {50, 100});
  GameObject* hidden = Element(list, "Hidden", {50, 100});
  hidden->SetActive(false);
  GameObject* b = Element(list, "B", {50, 40});
  // The list spans x 138..438 and y 340..940 on the 576 x 1280 screen.
  EXPECT_EQ(Placed(a), (Rect{148, 940 - 30 - 100, 270, 100}));
  EXPECT_EQ(Placed(b), (Rect{148, 940 - 30 - 100 - 5 - 40, 270, 40}));
  EXPECT_EQ(group->ContentLength(), 30 + 100 + 5 + 40);

  group->fitToContent = true;
  // Called for its layout pass, which shrinks the list to 175; the result is dropped.
  Placed(a);
  EXPECT_EQ(RectOf(list).sizeDelta.y, 175);
  EXPECT_EQ(Placed(a).y, 640 + 87.5f - 30 - 100) << "laid out again at its new size";
}

TEST_F(UiLayoutGroups, AHorizontalGroupCentresItsRow) {
  GameObject* canvas = Root();
  GameObject* row = Element(canvas, "Row", {400, 100});
  auto* group = row->AddComponent<LayoutGroup>();
  group->direction = LayoutDirection::Horizontal;
  group->childAlignment = TextAnchor::MiddleCenter;
  group->spacing = 20;
  GameObject* a = Element(row, "A", {100, 50});
  GameObject* b = Element(row, "B", {100, 80});
  // 220 units of children in 400: 90 on each side.
  EXPECT_EQ(Placed(a), (Rect{88 + 90, 640 - 25, 100, 50}));
  // B starts after the 90 margin, A's 100 and the spacing of 20. Each child is centred on y 640 by
  // its own height.
  EXPECT_EQ(Placed(b), (Rect{88 + 90 + 120, 640 - 40, 100, 80}));
}

TEST_F(UiLayoutGroups, ASliderFollowsThePointerWithinItsRange) {
  GameObject* canvas = Root();
  GameObject* go = Element(canvas, "Volume", {400, 40});
  GameObject* fill = Element(go, "Fill", {0, 0});
  auto* slider = go->AddComponent<Slider>();
  slider->minValue = 0;
  slider->maxValue = 10;
  slider->wholeNumbers = true;
  slider->fillRect = fill->GetComponent<UiRect>();
  std::vector<float> heard;
  slider->AddListener([&](float v) { heard.push_back(v); });

  Down({88 + 100, 640});  // a quarter along: 2.5, rounded
  EXPECT_EQ(slider->value(), 3);
  Move({88 + 500, 640});  // past the end
  Up({88 + 500, 640});
  EXPECT_EQ(slider->value(), 10);
  EXPECT_EQ(RectOf(fill).anchorMax.x, 1);
  // With false the listener is not told, so heard stays at two entries, yet the fill still moves
  // to 4 / 10 of the width.
  slider->SetValue(4, false);
  EXPECT_EQ(RectOf(fill).anchorMax.x, 0.4f);
  EXPECT_EQ(heard, (std::vector<float>{3, 10}));

  slider->interactable = false;
  Down({88 + 100, 640});
  EXPECT_EQ(slider->value(), 4);
}

}  // namespace
