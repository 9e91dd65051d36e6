/*
 * Drives AnimatedUiElement frame by frame and checks the scale, angle and sequence type it has
 * reached. The fixture puts a button under a full-screen UiElement; the tests start animations
 * through Ui on that screen, by calling the button itself, or by pressing it with Down and Up.
 * Results depend on elapsed frames, so the durations passed to Seconds are part of what is tested.
 */
#include "ui/framework/AnimatedUiElement.h"

#include "core/App.h"
#include "core/AppConfig.h"
#include "engine/assets/Assets.h"
#include "src/ui/UiManagerFixture.h"

using engine::GameObject;
using engine::Vec3;
using Importance = AnimatedUiElement::Importance;
using SequenceType = AnimatedUiElement::SequenceType;

namespace {

class AnimatedElement : public ui_test::UiManagerTest {
 protected:
  AnimatedElement() {
    App::currentConfig = engine::Assets::LoadConfig<AppConfig>(App::CONFIG_PATH);
    screen = AddElement<UiElement>("Screen");
  }
  // The config pointer is static and would otherwise stay set for tests that run later.
  ~AnimatedElement() override { App::currentConfig = nullptr; }

  // A 200 x 100 button in the middle of the screen; set up before it is enabled.
  AnimatedUiElement* Add(Importance importance, bool clickable = false) {
    GameObject* go = Element(screen->gameObject(), "Button", {200, 100});
    go->SetActive(false);
    auto* e = go->AddComponent<AnimatedUiElement>();
    e->importance = importance;
    e->clickable = clickable;
    go->SetActive(true);
    return e;
  }
  static Vec3 Scale(const AnimatedUiElement* e) { return e->transform().localScale(); }

  UiElement* screen = nullptr;
};

TEST_F(AnimatedElement, AnAppearStretchesInElasticallyAndRestsAtFullSize) {
  AnimatedUiElement* e = Add(Importance::NORMAL);
  Ui::PlayAppearAnimation(*screen->gameObject());
  EXPECT_EQ(Scale(e), Vec3(0, 0, 1));
  float largest = 0;
  // 42 frames of 1/60 s are 0.7 s, by which time the elastic stretch must have settled at exactly
  // 1. The largest scale is tracked on the way because the overshoot is gone by the end.
  for (int frame = 0; frame < 42; ++frame) {
    Step();
    largest = std::max(largest, Scale(e).y);
  }
  EXPECT_GT(largest, 1.05f) << "it overshoots";
  EXPECT_EQ(Scale(e), Vec3(1, 1, 1));

  Ui::PlayDisappearAnimation(*screen->gameObject());
  Seconds(0.2f);
  // Disappearing takes z to 0 as well, whereas an appear starts from a z of 1.
  EXPECT_EQ(Scale(e), Vec3(0, 0, 0));
}

TEST_F(AnimatedElement, WithAppearOffItKeepsItsScaleUnlessForced) {
  AnimatedUiElement* e = Add(Importance::NORMAL);
  e->doAppear = false;
  Ui::PlayAppearAnimation(*screen->gameObject());
  Ui::PlayDisappearAnimation(*screen->gameObject());
  Seconds(0.3f);
  EXPECT_EQ(Scale(e), Vec3(1, 1, 1));
  e->Appear(true);
  EXPECT_EQ(Scale(e), Vec3(0, 0, 1));
}

TEST_F(AnimatedElement, ImportantElementsSwitchToTheirPulseAfterAThirdOfASecond) {
  AnimatedUiElement* high = Add(Importance::HIGH);
  high->Appear(false);
  Seconds(0.3f);
  EXPECT_EQ(high->currentSequenceType, SequenceType::APPEAR);
  EXPECT_LT(Scale(high).x, 1.2f);
  // 0.3 s is 18 frames and 0.05 s adds 3, so the 21 frames just pass the switch at a third of a
  // second, which is 20 frames.
  Seconds(0.05f);
  EXPECT_EQ(high->currentSequenceType, SequenceType::HIGH);
  EXPECT_EQ(Scale(high), Vec3(1, 1, 1)) << "the pulse starts at full scale";
  Seconds(1.0f + 0.175f);
  EXPECT_NEAR(Scale(high).x, 1.1f, 0.01f);

  // Asking again for the same importance does not restart a running pulse.
  engine::Sequence running = high->sequence;
  high->SetImportance(Importance::HIGH);
  EXPECT_EQ(high->sequence, running);
  high->SetImportance(Importance::SUPER);
  EXPECT_EQ(high->currentSequenceType, SequenceType::SUPER);
}

TEST_F(AnimatedElement, PressingASuperElementPausesItsWiggleAndReleaseRestartsIt) {
  AnimatedUiElement* e = Add(Importance::SUPER, true);
  e->SetImportance(Importance::SUPER);
  Seconds(0.5f);  // into the wiggle
  float angle = e->transform().localEulerAngles().z;
  // With an angle of zero the paused check below would prove nothing, since a wiggle that had been
  // reset would pass it too.
  ASSERT_NE(angle, 0);
  // The point lies on the button in the middle of the screen. The press shrinks the scale while
  // the wiggle turns the z angle, so the two can be checked apart.
  Down({288, 640});
  Seconds(0.15f);
  EXPECT_NEAR(Scale(e).x, 0.9f, 1e-4f);
  EXPECT_NEAR(e->transform().localEulerAngles().z, angle, 0.5f) << "paused";
  Up({288, 640});
  Seconds(0.12f);
  EXPECT_NEAR(Scale(e).x, 1, 1e-4f);
  EXPECT_NEAR(e->transform().localEulerAngles().z, 0, 1e-3f) << "back in its first pause";
}

TEST_F(AnimatedElement, APressInANonInteractableScreenDoesNotShrinkIt) {
  AnimatedUiElement* e = Add(Importance::NORMAL, true);
  screen->GetComponent<engine::OpacityGroup>()->interactable = false;
  Down({288, 640});
  Seconds(0.15f);
  EXPECT_EQ(Scale(e), Vec3(1, 1, 1));
  screen->GetComponent<engine::OpacityGroup>()->interactable = true;
  // The refused press is released first, so that the next Down begins a new press, this time with
  // the screen interactable.
  Up({288, 640});
  Down({288, 640});
  Seconds(0.15f);
  EXPECT_NEAR(Scale(e).x, 0.9f, 1e-4f);
}

TEST_F(AnimatedElement, AToggleWobblesBackToFullSize) {
  AnimatedUiElement* e = Add(Importance::NORMAL);
  e->OnToggle();
  Seconds(0.075f);
  EXPECT_NEAR(Scale(e).x, 0.9f, 0.01f);
  // The wobble has dipped to about 0.9 by the first check and must rest at exactly full size 0.525
  // s after the toggle.
  Seconds(0.45f);
  EXPECT_EQ(Scale(e), Vec3(1, 1, 1));
}

}  // namespace
