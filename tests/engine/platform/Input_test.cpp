/*
 * Checks how events fed between frames turn into the state that game code polls during a frame.
 * The tests feed events through the static Input functions or through a script, call Step to run
 * one frame with the InputSystem added to the runtime, and then query Input. Presses, releases and
 * typed text are visible for one frame, while a held key or pointer lasts until its release. Input
 * is shared static state, so the fixture resets it before and after each test.
 */
#include "engine/platform/Input.h"

#include "common/RuntimeFixture.h"
#include "engine/platform/InputSystem.h"

using namespace engine;

namespace {

class PlatformInput : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    Input::Reset();
    runtime->AddSystem(&system);
  }
  void TearDown() override {
    // The system is a member of the fixture, so the runtime has to let go of it before the fixture
    // is destroyed.
    runtime->RemoveSystem(&system);
    Input::Reset();
  }
  InputSystem system;
};

TEST_F(PlatformInput, PressAndReleaseWithinOneFrameAreBothSeen) {
  Input::FeedPointerDown({10, 20});
  Input::FeedPointerUp({12, 22});
  Input::FeedKey(Key::Escape, true);
  Input::FeedKey(Key::Escape, false);
  Step();
  // Both edges show in the same frame although the pointer is already up, so a tap shorter than a
  // frame is not lost. The position is the last one fed.
  EXPECT_TRUE(Input::GetMouseButtonDown());
  EXPECT_TRUE(Input::GetMouseButtonUp());
  EXPECT_FALSE(Input::GetMouseButton());
  EXPECT_EQ(Input::mousePosition(), Vec2(12, 22));
  EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
  EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
  EXPECT_FALSE(Input::GetKey(Key::Escape));
  Step();
  EXPECT_FALSE(Input::GetMouseButtonDown());
  EXPECT_FALSE(Input::GetMouseButtonUp());
  EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
  EXPECT_FALSE(Input::GetKeyUp(Key::Escape));
}

TEST_F(PlatformInput, HeldPointerLastsUntilReleasedAndTracksTheTouch) {
  Input::FeedPointerDown({5, 5});
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::touches()[0].phase, Touch::Phase::Began);
  Input::FeedPointerMove({8, 9});
  Step();
  EXPECT_TRUE(Input::GetMouseButton());
  EXPECT_FALSE(Input::GetMouseButtonDown());
  EXPECT_EQ(Input::touches()[0].position, Vec2(8, 9));
  Input::FeedPointerUp({8, 9});
  Step();
  EXPECT_TRUE(Input::GetMouseButtonUp());
  // A released touch stays listed for one more frame with phase Ended, so callers can react to it;
  // the next Step drops it.
  EXPECT_EQ(Input::touches()[0].phase, Touch::Phase::Ended);
  Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(PlatformInput, HorizontalAxisAndShiftFromHeldKeys) {
  struct Case {
    std::vector<Key> held;
    float axis;
    bool shift;
  };
  // Arrow keys and letters feed the same axis, and opposite directions cancel: Left gives -1 and D
  // gives +1, which adds up to 0.
  const Case cases[] = {{{}, 0, false},
                        {{Key::Right}, 1, false},
                        {{Key::A}, -1, false},
                        {{Key::Left, Key::D}, 0, false},
                        {{Key::RightShift, Key::Left}, -1, true}};
  for (const Case& c : cases) {
    // Without this reset the keys held in one case would still be down in the next.
    Input::Reset();
    for (Key k : c.held) Input::FeedKey(k, true);
    Step();
    EXPECT_EQ(Input::GetAxisHorizontal(), c.axis) << c.held.size();
    EXPECT_EQ(Input::shiftHeld(), c.shift);
  }
}

TEST_F(PlatformInput, ScriptedInputArrivesAtItsFrame) {
  ScriptedInput script;
  std::int64_t start = Time::frameCount();
  // Script frames are absolute, so they are offset from the current count. The first Step is start
  // + 1 and sees nothing, the second sees the press, the third the release.
  script.PointerDown(start + 2, {1, 1});
  script.PointerUp(start + 3, {1, 1});
  system.setScript(&script);
  Step();
  EXPECT_FALSE(Input::GetMouseButtonDown());
  Step();
  EXPECT_TRUE(Input::GetMouseButtonDown());
  Step();
  EXPECT_TRUE(Input::GetMouseButtonUp());
  EXPECT_TRUE(script.finished());
  // The script is a local variable, so the system must drop its pointer before the test returns.
  system.setScript(nullptr);
}

TEST(PlatformKeys, EveryLetterHasItsName) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    // This relies on the letter keys having consecutive values: 'C' becomes Key::A + 2.
    auto key = static_cast<engine::Key>(static_cast<int>(engine::Key::A) + (letter - 'A'));
    EXPECT_EQ(std::string(engine::KeyName(key)), std::string(1, letter));
  }
  EXPECT_STREQ(engine::KeyName(engine::Key::Space), "Space");
}

TEST_F(PlatformInput, TypedTextLastsOneFrame) {
  Input::FeedText("he");
  // Pieces fed before the same Step are joined in the order they came.
  Input::FeedText("llo");
  Step();
  EXPECT_EQ(Input::inputString(), "hello");
  Step();
  EXPECT_EQ(Input::inputString(), "");
}

}  // namespace
