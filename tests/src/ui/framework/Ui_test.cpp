/*
 * Measures fades of an opacity group in small simulated frames. The group's own opacity decides
 * how long a fade lasts, and the flags for hits and interaction as well as the object's active
 * state change along with it.
 */
#include "ui/framework/Ui.h"

#include "src/ui/UiManagerFixture.h"

using engine::OpacityGroup;

namespace {

class UiFades : public ui_test::UiManagerTest {
 protected:
  OpacityGroup& Group() { return *element->GetComponent<OpacityGroup>(); }
  // Seconds of unscaled time, in frames of 1/600 s, until the group's opacity reaches `alpha`.
  float TimeToReach(float alpha) {
    // Gives up after 600 frames, one second. The comparison is exact, so a fade has to land on its
    // end value and not just near it.
    for (int frame = 1; frame <= 600; ++frame) {
      Step(1, 1.0f / 600);
      if (Group().alpha == alpha) return static_cast<float>(frame) / 600;
    }
    return -1;
  }
  UiElement* element = AddElement<UiElement>("Element");
};

TEST_F(UiFades, AFadeTakesTheShareOfTheFullTimeThatIsLeft) {
  struct Case {
    const char* name;
    float from;
    float speed;
    // (1 - from) x 0.2 s / speed: half way leaves 0.1 s, and speed 2.5 needs 0.2 / 2.5 = 0.08 s.
    float seconds;
  } cases[] = {
      {"full fade in", 0, 1, 0.2f},
      {"from half way", 0.5f, 1, 0.1f},
      {"wait overlay speed", 0, 2.5f, 0.08f},
  };
  for (const Case& c : cases) {
    Ui::MakeInvisible(Group());
    if (c.from > 0) {
      Ui::MakeVisible(Group());
      Group().alpha = c.from;
    }
    Ui::FadeIn(Group(), c.speed, false);
    EXPECT_TRUE(element->gameObject()->activeSelf()) << c.name;
    EXPECT_NEAR(TimeToReach(1), c.seconds, 0.004f) << c.name;
  }
}

TEST_F(UiFades, AFadeOutFromNothingEndsAtOnceAndDeactivates) {
  Ui::MakeVisible(Group());
  Group().alpha = 0;
  // No opacity is left, so the fade has no length and the object is switched off within the call,
  // without a frame.
  Ui::FadeOut(Group(), 1);
  EXPECT_FALSE(element->gameObject()->activeSelf());
}

TEST_F(UiFades, AFadeInHeldNonInteractableTurnsInteractableAtTheEnd) {
  Ui::MakeInvisible(Group());
  Ui::FadeIn(Group(), 1, true);
  EXPECT_TRUE(Group().hitTest);
  EXPECT_FALSE(Group().interactable);
  Seconds(0.25f);
  EXPECT_TRUE(Group().interactable);
}

TEST_F(UiFades, FadesRunOnUnscaledTime) {
  engine::Time::setTimeScale(0);
  Ui::MakeInvisible(Group());
  Ui::FadeIn(Group(), 1, false);
  Seconds(0.25f);
  // Set back before the check, because the time scale is global.
  engine::Time::setTimeScale(1);
  EXPECT_EQ(Group().alpha, 1);
}

}  // namespace
