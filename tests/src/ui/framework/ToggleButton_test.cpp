/*
 * Builds a switch out of a button with an on child, an off child, a knob and a label, then presses
 * it once and compares the two states. The toggle component is given none of these parts by the
 * test, so it has to pick them up from the hierarchy itself.
 */
#include "ui/framework/ToggleButton.h"

#include "src/ui/UiManagerFixture.h"

using engine::GameObject;

namespace {

class ToggleButtonTest : public ui_test::UiManagerTest {
 protected:
  void SetUp() override {
    switchObject = Element(canvas, "SoundButton", {120, 60});
    switchObject->AddComponent<engine::Button>();
    onChild = Element(switchObject, "On");
    offChild = Element(switchObject, "Off");
    knob = &RectOf(Element(switchObject, "Toggle", {50, 50}));
    GameObject* label = Element(switchObject, "Text");
    label->AddComponent<engine::Text>();
    // Added after the children, so that they are there when it looks for its parts.
    toggle = switchObject->AddComponent<ToggleButton>();
    Step();
  }
  GameObject* switchObject = nullptr;
  GameObject* onChild = nullptr;
  GameObject* offChild = nullptr;
  engine::UiRect* knob = nullptr;
  ToggleButton* toggle = nullptr;
};

TEST_F(ToggleButtonTest, StartsOnAndEachPressFlipsIt) {
  EXPECT_TRUE(toggle->IsOn());
  EXPECT_EQ(toggle->text->text, "ON");
  EXPECT_EQ(knob->anchorMin, engine::Vec2(1, 0.5f));
  EXPECT_EQ(knob->anchoredPosition.x, -20);

  // The middle of a 576 x 1280 screen, where the button lies. Press and release on the same spot
  // make one flip.
  Down({288, 640});
  Up({288, 640});
  EXPECT_FALSE(toggle->IsOn());
  EXPECT_EQ(toggle->text->text, "OFF");
  EXPECT_EQ(knob->anchorMin, engine::Vec2(0, 0.5f));
  EXPECT_EQ(knob->anchoredPosition.x, 20);
  EXPECT_FALSE(onChild->activeSelf());
  EXPECT_TRUE(offChild->activeSelf());
  auto* textRect = toggle->text->GetComponent<engine::UiRect>();
  // The label goes to the side the knob has left: knob on the left edge, text on the right.
  EXPECT_EQ(textRect->anchorMin.x, 1);
  EXPECT_EQ(textRect->anchoredPosition.x, -37.5f);
}

}  // namespace
