/*
 * Drives an on-screen joystick with pointer input and checks its direction, its handle and its
 * ring. Make() builds the touch area, ring and handle, and the tests then feed presses, moves and
 * releases, each followed by a frame. The canvas is at scale 1 on the fixture's screen, so pixels
 * equal units and a deflection is the pointer's offset from the ring's centre divided by the
 * radius of 100.
 */
#include "engine/ui/VariableJoystick.h"

#include "engine/ui/UiFixture.h"

using namespace engine;
using testing_support::UiTest;

namespace {

class UiJoystick : public UiTest {
 protected:
  // The game's layout: a full-screen touch area, a 200-unit ring, a 80-unit handle.
  VariableJoystick* Make(float deadZone) {
    GameObject* canvas = Root();
    GameObject* area = Element(canvas, "Variable Joystick");
    RectOf(area).SetStretch();
    // The area is invisible but still has to receive the pointer, so its image stays a raycast
    // target.
    area->GetComponent<Image>()->color = Color::Clear();
    GameObject* ring = Element(area, "Background", {200, 200});
    RectOf(ring).anchorMin = RectOf(ring).anchorMax = {0, 0};
    // The ring and the handle lie over the area and would otherwise take the pointer from it.
    ring->GetComponent<Image>()->raycastTarget = false;
    GameObject* knob = Element(ring, "Handle", {80, 80});
    knob->GetComponent<Image>()->raycastTarget = false;
    auto* joystick = area->AddComponent<VariableJoystick>();
    joystick->deadZone = deadZone;
    joystick->background = &RectOf(ring);
    joystick->handle = &RectOf(knob);
    background = ring;
    return joystick;
  }
  // Runs scripted input frame by frame.
  void Play(ScriptedInput& script, int frames) {
    for (int i = 0; i < frames; ++i) {
      // Events are fed for the frame about to run, hence the + 1. One frame has already run before
      // the script starts, so its first event is numbered 2.
      script.FeedDue(Time::frameCount() + 1);
      Frame();
    }
  }
  // The ring, set by Make() so that tests can check its visibility and position.
  GameObject* background = nullptr;
};

TEST_F(UiJoystick, AppearsAtThePressFollowsTheDragAndHidesOnRelease) {
  VariableJoystick* joystick = Make(0);
  // The ring is created active; the first frame hides it.
  Step(1);
  EXPECT_FALSE(background->activeSelf());

  ScriptedInput script;
  script.PointerDown(2, {200, 300});
  script.PointerMove(3, {250, 300});  // half the radius to the right
  script.PointerMove(4, {200, 220});  // most of the way down
  script.PointerMove(5, {500, 700});  // far beyond the ring
  script.PointerUp(6, {500, 700});
  Play(script, 1);
  EXPECT_TRUE(background->activeSelf());
  Vec2 centre = RectOf(background).LocalToScreen({0, 0});
  EXPECT_NEAR(centre.x, 200, 1e-3);
  EXPECT_NEAR(centre.y, 300, 1e-3);
  EXPECT_FLOAT_EQ(joystick->Horizontal(), 0);

  Play(script, 1);
  EXPECT_NEAR(joystick->Horizontal(), 0.5f, 1e-4);
  EXPECT_NEAR(joystick->Vertical(), 0, 1e-4);
  EXPECT_NEAR(joystick->handle->anchoredPosition.x, 50, 1e-3);
  Play(script, 1);
  // Back to zero, because the offset is taken from the press at (200, 300) and not from the
  // previous move.
  EXPECT_NEAR(joystick->Horizontal(), 0, 1e-4);
  EXPECT_NEAR(joystick->Vertical(), -0.8f, 1e-4);
  Play(script, 1);
  // The offset (300, 400) is 500 long, five times the radius, so it is cut to length 1 with its
  // direction kept.
  EXPECT_NEAR(glm::length(joystick->Direction()), 1, 1e-4);  // clamped to the ring
  EXPECT_NEAR(joystick->Horizontal(), 0.6f, 1e-4);           // along (300, 400)
  EXPECT_NEAR(joystick->Vertical(), 0.8f, 1e-4);
  Play(script, 1);
  EXPECT_FALSE(background->activeSelf());
  // Release also recentres the handle, so the next press starts from rest.
  EXPECT_EQ(joystick->Direction(), Vec2(0, 0));
  EXPECT_EQ(joystick->handle->anchoredPosition, Vec2(0, 0));
}

TEST_F(UiJoystick, DeadZoneAndAxisOptions) {
  VariableJoystick* joystick = Make(0.25f);
  struct Case {
    Vec2 offset;  // from the press, in pixels (ring radius 100)
    AxisOptions axes;
    Vec2 expected;
  } cases[] = {
      {{20, 0}, AxisOptions::Both, {0, 0}},        // inside the dead zone
      {{-15, 15}, AxisOptions::Both, {0, 0}},      // still inside (0.21)
      {{30, 0}, AxisOptions::Both, {0.3f, 0}},     // just outside: the raw deflection
      {{0, 80}, AxisOptions::Horizontal, {0, 0}},  // vertical ignored
      {{60, 80}, AxisOptions::Vertical, {0, 0.8f}},
  };
  // A low threshold makes even the 20-pixel move count as a drag, so a zero result comes from the
  // dead zone or the axis option.
  ui.dragThreshold = 1;
  for (const Case& c : cases) {
    joystick->axisOptions = c.axes;
    Down({300, 500});
    Move(Vec2(300, 500) + c.offset);
    EXPECT_NEAR(joystick->Horizontal(), c.expected.x, 1e-4) << c.offset.x << "," << c.offset.y;
    EXPECT_NEAR(joystick->Vertical(), c.expected.y, 1e-4) << c.offset.x << "," << c.offset.y;
    // Releasing ends the press, so the next case measures its offset from a new one.
    Up(Vec2(300, 500) + c.offset);
  }
}

TEST_F(UiJoystick, DynamicRingFollowsAPointerThatPullsAway) {
  VariableJoystick* joystick = Make(0);
  joystick->joystickType = JoystickType::Dynamic;
  ui.dragThreshold = 1;
  Down({200, 300});
  Move({500, 300});  // 300 px right: the ring is pulled 200 px after it
  EXPECT_NEAR(joystick->Horizontal(), 1, 1e-4);
  Vec2 centre = RectOf(background).LocalToScreen({0, 0});
  // The ring moves only by the excess over its radius: 300 - 100 = 200, from 200 to 400. The
  // pointer then sits on its edge, which gives the full deflection.
  EXPECT_NEAR(centre.x, 400, 1e-3);
  Up({500, 300});
}

}  // namespace
