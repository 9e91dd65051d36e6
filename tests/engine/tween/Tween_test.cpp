/*
 * Steps tweens through simulated frames and compares the values they write with hand-worked ones.
 * With frames of 0.125 s, four are half a second and eight a full one. The first fixture tweens a
 * plain float through a getter and a setter; the second mostly tweens transforms, whose object is
 * the target by which tweens are found, killed or completed. Values move as frames are stepped,
 * while Kill and Complete act at once.
 */
#include "engine/tween/Tween.h"

#include <string>
#include <vector>

#include "engine/tween/TweenFixture.h"
#include "engine/tween/TweenShortcuts.h"

using namespace engine;
using testing_support::TweenTest;

namespace {

class TweenBasics : public TweenTest {
 protected:
  // Linear ease keeps the value in proportion to time, so expected numbers are start + (end -
  // start) * elapsed / duration. A later SetEase on the returned tween replaces it.
  Tween FloatTween(float end, float duration) {
    return Tween::To<float>([this] { return value; }, [this](float v) { value = v; }, end, duration)
        .SetEase(Ease::Linear);
  }
  float value = 0;
};

TEST_F(TweenBasics, MovesOverItsDurationAndEndsItsHandle) {
  int completions = 0;
  Tween t = FloatTween(8, 1).OnComplete([&] { ++completions; });
  Frames(4);
  EXPECT_FLOAT_EQ(value, 4);
  EXPECT_TRUE(t.IsActive());
  Frames(4);
  EXPECT_FLOAT_EQ(value, 8);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(t.IsActive());
  Frames(2);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenBasics, UnscaledTweenRunsWhileTimeScaleIsZero) {
  float scaledValue = 0;
  Tween::To<float>([&] { return scaledValue; }, [&](float v) { scaledValue = v; }, 1.0f, 1)
      .SetEase(Ease::Linear);
  FloatTween(1, 1).SetUpdate(true);
  // Only scaled time stops: the SetUpdate(true) tween gets to 0.5 in four frames while the other
  // waits at 0 until the scale is back at 1.
  Time::setTimeScale(0);
  Frames(4);
  EXPECT_FLOAT_EQ(value, 0.5f);
  EXPECT_FLOAT_EQ(scaledValue, 0);
  Time::setTimeScale(1);
  Frames(4);
  EXPECT_FLOAT_EQ(value, 1);
  EXPECT_FLOAT_EQ(scaledValue, 0.5f);
}

TEST_F(TweenBasics, DelayHoldsTheStartAndTheStartValueIsReadAfterIt) {
  std::vector<std::string> calls;
  FloatTween(10, 1).SetDelay(0.5f).OnStart([&] { calls.push_back("start"); });
  Frames(2);
  EXPECT_TRUE(calls.empty());
  value = 6;  // changed during the delay: the tween starts from here
  // These frames use up the 0.5 s delay exactly, so the tween has started but not moved. Four more
  // go half way from 6 to 10, which is 8; a start value read at creation would give 5.
  Frames(2);
  EXPECT_EQ(calls, std::vector<std::string>{"start"});
  EXPECT_FLOAT_EQ(value, 6);
  Frames(4);
  EXPECT_FLOAT_EQ(value, 8);
}

TEST_F(TweenBasics, RelativeEndIsAnOffsetFromTheStart) {
  value = 3;
  FloatTween(2, 0.5f).SetRelative();
  Frames(4);
  EXPECT_FLOAT_EQ(value, 5);
}

// A loop boundary already shows the start of the next loop: at 1 s Restart reads 0, not 4. The
// final boundary has no next loop, so Restart ends on 4. OnStepComplete counts the last loop too,
// giving 3 steps beside 1 completion.
TEST_F(TweenBasics, LoopTypes) {
  struct Case {
    LoopType type;
    std::vector<float> expected;  // value after each half second, over three one-second loops
  } cases[] = {
      {LoopType::Restart, {2, 0, 2, 0, 2, 4}},
      {LoopType::Yoyo, {2, 4, 2, 0, 2, 4}},
      {LoopType::Incremental, {2, 4, 6, 8, 10, 12}},
  };
  for (const Case& c : cases) {
    value = 0;
    int steps = 0, completions = 0;
    FloatTween(4, 1).SetLoops(3, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] {
      ++completions;
    });
    std::vector<float> seen;
    for (int i = 0; i < 6; ++i) {
      Frames(4);
      seen.push_back(value);
    }
    EXPECT_EQ(seen, c.expected) << static_cast<int>(c.type);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.activeCount(), 0);
  }
}

TEST_F(TweenBasics, InfiniteLoopsNeverCompleteUntilCompletedByHand) {
  int completions = 0;
  Tween t = FloatTween(4, 0.5f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completions; });
  // Eighty frames are 10 s, or 20 loops of 0.5 s; the extra frame is 0.125 / 0.5 of the next loop.
  Frames(8 * 10 + 1);
  EXPECT_TRUE(t.IsActive());
  EXPECT_EQ(t.CompletedLoops(), 20);
  EXPECT_FLOAT_EQ(value, 1);  // a quarter into loop 21, which plays forwards
  t.Complete();               // ends at the end of its current loop
  EXPECT_FLOAT_EQ(value, 4);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenBasics, EaseFromAnAnimationCurve) {
  // Goes to 2 at the middle and back to 1 at the end.
  AnimationCurve curve({{0, 0, 0, 0}, {0.5f, 2, 0, 0}, {1, 1, 0, 0}});
  // The curve's output scales the distance and is not cut off at 1: its 2 at the middle puts the
  // value at 20, past the end value of 10.
  FloatTween(10, 1).SetEase(curve);
  Frames(4);
  EXPECT_FLOAT_EQ(value, 20);
  Frames(4);
  EXPECT_FLOAT_EQ(value, 10);
}

TEST_F(TweenBasics, DefaultEaseAppliesWhenNoneIsSet) {
  tweens.defaultEase = Ease::InQuad;
  // Built without FloatTween, whose Linear ease would hide the default. InQuad squares the
  // progress: 0.5 * 0.5 = 0.25.
  Tween::To<float>([this] { return value; }, [this](float v) { value = v; }, 1.0f, 1);
  Frames(4);
  EXPECT_FLOAT_EQ(value, 0.25f);
}

TEST_F(TweenBasics, PauseHoldsAndPlayResumes) {
  Tween t = FloatTween(1, 1);
  Frames(2);
  t.Pause();
  Frames(4);
  EXPECT_FLOAT_EQ(value, 0.25f);
  t.Play();
  Frames(2);
  EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(TweenBasics, KillStopsWithoutCompletingAndCallsOnKill) {
  std::vector<std::string> calls;
  Tween t = FloatTween(1, 1).OnComplete([&] { calls.push_back("complete"); }).OnKill([&] {
    calls.push_back("kill");
  });
  Frames(2);
  t.Kill();
  Frames(8);
  EXPECT_FLOAT_EQ(value, 0.25f);
  EXPECT_EQ(calls, std::vector<std::string>{"kill"});
  t.Kill();  // an ended handle is harmless
}

TEST_F(TweenBasics, CallbacksMayStartAndKillTweens) {
  Tween second;
  Tween first = FloatTween(1, 0.25f).OnComplete([&] { second = FloatTween(0, 0.25f); });
  Frames(2);
  EXPECT_FALSE(first.IsActive());
  EXPECT_TRUE(second.IsActive());
  Frames(2);
  EXPECT_FLOAT_EQ(value, 0);
  // Declared before it is assigned, because the callback captures the variable by reference and
  // must find the finished handle in it when the first update runs.
  Tween self;
  self = FloatTween(5, 1).OnUpdate([&] { self.Kill(); });
  Frames(1);
  EXPECT_FALSE(self.IsActive());
}

TEST_F(TweenBasics, CapacityIsReservedAndGoingPastItWarnsOnce) {
  tweens.SetCapacity(400, 150);
  EXPECT_EQ(tweens.tweenCapacity(), 400);
  EXPECT_EQ(tweens.sequenceCapacity(), 150);
  for (int i = 0; i < 402; ++i) FloatTween(1, 1);
  EXPECT_EQ(tweens.activeCount(), 402);
  EXPECT_EQ(log.Messages(LogLevel::Warning).size(), 1u);
  Frames(8);
  EXPECT_FLOAT_EQ(value, 1);
  EXPECT_EQ(tweens.activeCount(), 0);
}

// --- targets -------------------------------------------------------------------------------

class TweenTargets : public TweenTest {};

// Both tweens on A are found through the GameObject although they were made from its transform.
// Half way, scale is 1.5 and x is 2, and the two frames after the kill must leave them there.
TEST_F(TweenTargets, KillAndCompleteByTarget) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  TweenScale(a->transform(), 2, 1).SetEase(Ease::Linear);
  TweenLocalMove(a->transform(), {4, 0, 0}, 1).SetEase(Ease::Linear);
  Tween onB = TweenScale(b->transform(), 3, 1).SetEase(Ease::Linear);
  Frames(4);
  EXPECT_TRUE(Tween::IsTweening(a));
  EXPECT_EQ(Tween::Kill(a), 2);
  EXPECT_FALSE(Tween::IsTweening(a));
  EXPECT_TRUE(onB.IsActive());
  Frames(2);
  EXPECT_FLOAT_EQ(a->transform().localScale().x, 1.5f);
  EXPECT_FLOAT_EQ(a->transform().localPosition().x, 2);

  EXPECT_EQ(Tween::Complete(b), 1);
  EXPECT_FLOAT_EQ(b->transform().localScale().x, 3);
  EXPECT_FALSE(onB.IsActive());
  EXPECT_EQ(Tween::Kill(nullptr), 0);
}

TEST_F(TweenTargets, TweenOfADestroyedObjectIsKilledQuietly) {
  GameObject* a = GameObject::Create("A");
  bool completed = false;
  Tween t = TweenScale(a->transform(), 2, 1).OnComplete([&] { completed = true; });
  Frames(2);
  Destroy(a);
  Frames(10);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(completed);
  EXPECT_TRUE(log.entries.empty());
}

TEST_F(TweenTargets, PlainValueBoundToATargetDiesWithIt) {
  GameObject* a = GameObject::Create("A");
  // Freed by the test and not by the object, so it can still be read afterwards to prove that the
  // writing stopped. The lambdas show no link to A; SetTarget makes it.
  auto* counter = new float(0);  // stands for state owned by the object
  Tween t = Tween::To<float>([counter] { return *counter; }, [counter](float v) { *counter = v; },
                             1.0f, 1)
                .SetTarget(a);
  Destroy(a);  // the object lives to the end of this frame, so the tween moves once more
  Frames(1);
  float last = *counter;
  Frames(8);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FLOAT_EQ(*counter, last);
  delete counter;
}

TEST_F(TweenTargets, RotationTakesTheShortWayUnlessToldOtherwise) {
  GameObject* a = GameObject::Create("A");
  a->transform().setLocalEulerAngles({0, 0, 350});
  // From 350 to 20 the short way is +30 degrees, so half way is 365, the same as 5; the long way
  // would give 185. std::remainder compares modulo 360, so either form of the angle passes.
  TweenLocalRotate(a->transform(), {0, 0, 20}, 1).SetEase(Ease::Linear);
  Frames(4);
  EXPECT_NEAR(std::remainder(a->transform().localEulerAngles().z - 5, 360.0f), 0, 1e-3);

  GameObject* b = GameObject::Create("B");
  // FastBeyond360 takes the numbers as given: half of 270 is 135, where the short way would reach
  // -45.
  TweenLocalRotate(b->transform(), {0, 0, 270}, 1, RotateMode::FastBeyond360).SetEase(Ease::Linear);
  Frames(4);
  EXPECT_NEAR(std::remainder(b->transform().localEulerAngles().z - 135, 360.0f), 0, 1e-3);
}

TEST_F(TweenTargets, QuaternionsMoveAlongTheArc) {
  Quat q(1, 0, 0, 0);
  Quat end = glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1));
  // The length check tells a true arc from a plain blend of components, whose midpoint would have
  // length cos(22.5 degrees), about 0.92.
  Tween::To<Quat>([&] { return q; }, [&](const Quat& v) { q = v; }, end, 1).SetEase(Ease::Linear);
  Frames(4);
  EXPECT_NEAR(glm::degrees(glm::angle(q)), 45, 1e-3);
  EXPECT_NEAR(glm::length(q), 1, 1e-5);
}

}  // namespace
