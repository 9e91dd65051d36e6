/*
 * Checks how tweens placed on the timeline of a Sequence play: their order, loops, nesting,
 * killing and time scale. The tests animate the fixture's floats, move time on with Frames, and
 * compare the values or the notes written by callbacks. A frame lasts an eighth of a second, so
 * Frames(8) plays one second.
 */
#include <string>
#include <vector>

#include "engine/tween/Tween.h"
#include "engine/tween/TweenFixture.h"
#include "engine/tween/TweenShortcuts.h"

using namespace engine;
using testing_support::TweenTest;

namespace {

class TweenSequence : public TweenTest {
 protected:
  // A linear tween of one of the values that writes down when it starts and completes.
  Tween Track(const std::string& name, float& v, float end, float duration) {
    // The getter and setter keep a reference to the float, so it has to outlive the tween; the
    // fixture's members do.
    return Tween::To<float>([&v] { return v; }, [&v](float x) { v = x; }, end, duration)
        .SetEase(Ease::Linear)
        .OnStart([this, name] { Note(name + " start"); })
        .OnComplete([this, name] { Note(name + " done"); });
  }
  void Note(const std::string& what) {
    // Multiplying by 8 turns seconds into the frame number: 0.375 s is noted as 3.
    calls.push_back(what + " @" + std::to_string(static_cast<int>(Time::unscaledTime() * 8)));
  }
  float a = 0, b = 0, c = 0;
  std::vector<std::string> calls;
};

TEST_F(TweenSequence, AppendJoinInsertIntervalAndCallbacksRunInTimelineOrder) {
  Sequence s = Sequence::Create();
  // On the timeline a runs from 0 to 0.5 and b from 0 to 0.25, the interval ends at 0.75 where the
  // callback sits, and c runs from there to 1. The inserted tween runs from 0.125 to 0.25 and does
  // not move the end.
  s.Append(Track("a", a, 1, 0.5f))
      .Join(Track("b", b, 1, 0.25f))
      .AppendInterval(0.25f)
      .AppendCallback([this] { Note("callback"); })
      .Append(Track("c", c, 1, 0.25f))
      .Insert(0.125f, Track("late", b, 5, 0.125f))
      .OnComplete([this] { Note("sequence done"); });
  EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
  Frames(3);  // 0.375 s
  EXPECT_FLOAT_EQ(a, 0.75f);
  EXPECT_FLOAT_EQ(b, 5);  // the inserted tween took over b once b's own one ended
  Frames(5);
  // Times in eighths of a second, as the frames fall.
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "a start @1", "b start @1", "late start @1", "b done @2", "late done @2",
                       "a done @4", "callback @6", "c start @6", "c done @8", "sequence done @8"}));
  EXPECT_FLOAT_EQ(c, 1);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenSequence, RestartLoopsPutValuesBackAndRepeatCallbacks) {
  int callbacks = 0;
  Sequence s = Sequence::Create();
  // One pass takes a from 0 to 2 and then from 2 to 4, so a restart has to put it back to 0 and
  // not go on from 4.
  s.Append(Track("a", a, 2, 0.5f))
      .Append(Track("a2", a, 4, 0.5f))
      .InsertCallback(0, [&] { ++callbacks; })
      .SetLoops(2, LoopType::Restart);
  Frames(10);  // 1.25 s: a quarter into the second loop
  // The second pass is 0.25 s into the first tween of 0.5 s, halfway from 0 to 2. The callback at
  // time 0 has run once in each pass.
  EXPECT_FLOAT_EQ(a, 1);
  EXPECT_EQ(callbacks, 2);
  Frames(6);
  EXPECT_FLOAT_EQ(a, 4);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenSequence, YoyoPlaysTheTimelineBackwards) {
  Sequence s = Sequence::Create();
  s.Append(Track("a", a, 2, 0.5f)).Append(Track("b", b, 2, 0.5f)).SetLoops(2, LoopType::Yoyo);
  Frames(8);
  EXPECT_FLOAT_EQ(a, 2);
  EXPECT_FLOAT_EQ(b, 2);
  Frames(2);  // 0.25 s back: b is halfway home, a untouched
  // Backwards the last tween comes first: after 0.25 of its 0.5 s, b is down from 2 to 1.
  EXPECT_FLOAT_EQ(b, 1);
  EXPECT_FLOAT_EQ(a, 2);
  Frames(6);
  EXPECT_FLOAT_EQ(a, 0);
  EXPECT_FLOAT_EQ(b, 0);
}

TEST_F(TweenSequence, NestedSequencesAndDelayedChildren) {
  Sequence inner = Sequence::Create();
  inner.Append(Track("a", a, 1, 0.25f)).Append(Track("b", b, 1, 0.25f));
  Sequence outer = Sequence::Create();
  outer.Append(Track("c", c, 1, 0.25f).SetDelay(0.25f)).Append(inner);
  // The child's delay counts towards the length: 0.25 + 0.25 for c and 0.5 for the inner sequence.
  EXPECT_FLOAT_EQ(outer.Duration(), 1.0f);
  Frames(3);
  // At 0.375 s the delay is over and c is 0.125 s into its 0.25 s.
  EXPECT_FLOAT_EQ(c, 0.5f);
  EXPECT_FLOAT_EQ(a, 0);
  Frames(3);
  EXPECT_FLOAT_EQ(a, 1);
  EXPECT_FLOAT_EQ(b, 0);
  Frames(2);
  EXPECT_FLOAT_EQ(b, 1);
  // Neither the children nor the inner sequence may stay behind as active tweens.
  EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(TweenSequence, KillingASequenceEndsItsChildren) {
  Tween child = Track("a", a, 1, 1);
  Sequence s = Sequence::Create();
  s.Append(child).AppendCallback([this] { Note("never"); });
  Frames(2);
  s.Kill();
  EXPECT_FALSE(child.IsActive());
  Frames(8);
  // The value stays where two frames had brought it, 0.25 of the way; killing does not jump to the
  // end.
  EXPECT_FLOAT_EQ(a, 0.25f);
  EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(TweenSequence, ChildOfADestroyedObjectIsDroppedWhileTheRestGoesOn) {
  GameObject* go = GameObject::Create("A");
  Sequence s = Sequence::Create();
  s.Append(TweenScale(go->transform(), 2, 0.5f)).Join(Track("a", a, 1, 1));
  // The object goes before the first frame, so its tween never gets to play, yet the joined one
  // runs its full second and nothing is logged.
  Destroy(go);
  Frames(8);
  EXPECT_FLOAT_EQ(a, 1);
  EXPECT_FALSE(s.IsActive());
  EXPECT_TRUE(log.entries.empty());
}

TEST_F(TweenSequence, SequenceOnUnscaledTimeIgnoresTheTimeScale) {
  Sequence s = Sequence::Create();
  // The flag set on the sequence also governs its child, which finishes while the time scale is 0.
  s.Append(Track("a", a, 1, 0.5f)).SetUpdate(true);
  Time::setTimeScale(0);
  Frames(4);
  EXPECT_FLOAT_EQ(a, 1);
  // The time scale is static, so it is put back for whatever runs next.
  Time::setTimeScale(1);
}

}  // namespace
