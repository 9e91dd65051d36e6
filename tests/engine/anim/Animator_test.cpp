/*
 * Tests how an Animator moves through its clips, drives child transforms and raises clip events.
 * The first group uses a small hand-made controller with three states, and an EventRecorder on the
 * animated object notes the events in order. Time is moved either with Step, which runs whole
 * frames of the runtime, or with Advance, which moves one animator by an exact amount. The second
 * group builds a stickman with StickmanRig and checks its states, parts and sword events.
 */
#include "engine/anim/Animator.h"

#include "common/RuntimeFixture.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/StickmanRig.h"

using namespace engine;

namespace {

// Records the clip events its object receives.
class EventRecorder : public Component {
  ENGINE_COMPONENT(EventRecorder)
 public:
  void Hit() { calls.push_back("Hit@" + std::to_string(Time::frameCount())); }
  void StartSwordHit() { calls.push_back("start"); }
  void EndSwordHit() { calls.push_back("end"); }
  // Changes the state from inside an event, while the animator is still working through the step
  // that raised it.
  void SwitchToIdle() {
    calls.push_back("switch");
    GetComponent<Animator>()->Play("Still");
  }
  std::vector<std::string> calls;
};

// Runs while static objects are initialised, so the event names are bound to the recorder's
// methods before the first test plays a clip.
[[maybe_unused]] const bool kRegistered = [] {
  AnimationEvents::Register<EventRecorder>("Hit", &EventRecorder::Hit);
  AnimationEvents::Register<EventRecorder>("StartSwordHit", &EventRecorder::StartSwordHit);
  AnimationEvents::Register<EventRecorder>("EndSwordHit", &EventRecorder::EndSwordHit);
  AnimationEvents::Register<EventRecorder>("SwitchToIdle", &EventRecorder::SwitchToIdle);
  return true;
}();

// Wave turns the arm from 0 to 90 degrees in one second with an event halfway. Still lasts two
// seconds, does not loop and has its event exactly at the end. Switching has one event that
// changes state and a later one that must then be dropped.
AnimatorControllerPtr TestController() {
  auto c = std::make_shared<AnimatorController>();
  auto wave = std::make_shared<AnimationClip>();
  wave->name = "Wave";
  wave->length = 1;
  wave->tracks = {{"Arm", AnimChannel::EulerZ, AnimationCurve::Linear(0, 0, 1, 90)}};
  wave->events = {{0.5f, "Hit"}};
  auto still = std::make_shared<AnimationClip>();
  still->name = "Still";
  still->length = 2;
  still->loop = false;
  still->events = {{2, "Hit"}};
  auto switching = std::make_shared<AnimationClip>();
  switching->name = "Switching";
  switching->events = {{0.25f, "SwitchToIdle"}, {0.5f, "Hit"}};
  c->states = {{"Wave", {wave, 1}}, {"Still", {still, 1}}, {"Switching", {switching, 1}}};
  return c;
}

class AnimAnimator : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    object = GameObject::Create("Figure");
    arm = GameObject::Create("Arm");
    // The Wave track names its target "Arm", so the object must be a child with that name for the
    // curve to move it.
    arm->transform().SetParent(&object->transform(), false);
    recorder = object->AddComponent<EventRecorder>();
    animator = object->AddComponent<Animator>();
    animator->controller = TestController();
  }
  GameObject* object;
  GameObject* arm;
  EventRecorder* recorder;
  Animator* animator;
};

// Fifteen frames of 1/60 s give 0.25 s, and a quarter of the way to 90 degrees is 22.5. Playing
// Wave again must not rewind it.
TEST_F(AnimAnimator, AskingForThePlayingStateLetsItContinue) {
  ASSERT_TRUE(animator->Play("Wave"));
  Step(15, 1.0f / 60);  // a quarter second
  EXPECT_NEAR(animator->stateTime(), 0.25f, 1e-4f);
  EXPECT_NEAR(arm->transform().localEulerAngles().z, 22.5f, 0.1f);
  EXPECT_TRUE(animator->Play("Wave"));
  EXPECT_NEAR(animator->stateTime(), 0.25f, 1e-4f);
  // Another state starts from its beginning, and the arm goes back to rest.
  EXPECT_TRUE(animator->Play("Still"));
  EXPECT_EQ(animator->stateTime(), 0);
  EXPECT_NEAR(arm->transform().localEulerAngles().z, 0, 1e-3f);
}

TEST_F(AnimAnimator, UnknownStateIsLoggedAndChangesNothing) {
  animator->Play("Wave");
  EXPECT_FALSE(animator->Play("Fly"));
  EXPECT_EQ(animator->currentState(), "Wave");
  EXPECT_TRUE(log.Contains("Animator has no state \"Fly\""));
}

TEST_F(AnimAnimator, EventsFireOncePerPassAndFollowSpeed) {
  animator->Play("Wave");
  animator->Advance(0.49f);
  EXPECT_TRUE(recorder->calls.empty());
  // The time goes from 0.49 to 0.51 and so crosses the event at 0.5.
  animator->Advance(0.02f);
  EXPECT_EQ(recorder->calls.size(), 1u);
  // Three laps in one big step raise the event three times.
  animator->Advance(3);
  // From 0.51 to 3.51 the clip passes 0.5 in three further laps, at 1.5, 2.5 and 3.5, which makes
  // four calls with the first one.
  EXPECT_EQ(recorder->calls.size(), 4u);
  // Double speed reaches the event in half the time.
  animator->Play("Still");
  // Asking for Wave while it plays would let it continue, so the test goes through Still to begin
  // again at zero.
  animator->Play("Wave");
  animator->speed = 2;
  recorder->calls.clear();
  // At double speed 0.26 s moves the clip by 0.52 s, just past the event. At speed 0 below, even
  // five seconds move nothing.
  animator->Advance(0.26f);
  EXPECT_EQ(recorder->calls.size(), 1u);
  animator->speed = 0;
  animator->Advance(5);
  EXPECT_EQ(recorder->calls.size(), 1u);
}

// The first step overshoots and is held at exactly 2, the clip's length. The second step begins at
// the end and must not raise the event there again.
TEST_F(AnimAnimator, NonLoopingClipHoldsAtItsEndAndRaisesItsLastEventOnce) {
  animator->Play("Still");
  animator->Advance(5);
  EXPECT_EQ(animator->stateTime(), 2);
  animator->Advance(5);
  EXPECT_EQ(recorder->calls.size(), 1u);
}

// One step of 0.75 s covers both events, at 0.25 and at 0.5. The first switches state, so the
// second is not raised, and the rest of the step is not spent on the new state, which stays at 0.
TEST_F(AnimAnimator, AnEventThatSwitchesStateEndsTheOldClipsEvents) {
  animator->Play("Switching");
  animator->Advance(0.75f);
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"switch"}));
  EXPECT_EQ(animator->currentState(), "Still");
  EXPECT_EQ(animator->stateTime(), 0);
}

TEST_F(AnimAnimator, DestroyedDrivenChildIsSkipped) {
  animator->Play("Wave");
  Destroy(arm);
  // The frame lets the destruction finish. It also moves the animation by 1/60 s, which is why the
  // time ends above 0.3.
  Step();
  animator->Advance(0.3f);  // must not touch the destroyed child
  EXPECT_GT(animator->stateTime(), 0.3f);
}

class AnimStickman : public testing_support::RuntimeTest {};

TEST_F(AnimStickman, RigHasEveryGameStateAndItsParts) {
  GameObject* man = GameObject::Create("Man");
  Animator* animator = StickmanRig::Build(*man, {.sword = true});
  for (const char* state : StickmanRig::kStates) EXPECT_TRUE(animator->Play(state)) << state;
  for (const char* part :
       {"Hips/Head", "Hips/Arm.L", "Hips/Arm.R", "Hips/Leg.L", "Hips/Leg.R", "Hips/Arm.R/Sword"}) {
    EXPECT_NE(man->transform().Find(part), nullptr) << part;
  }
  // An object without a rig gives null for the same path, so the checks above cannot succeed by
  // accident.
  EXPECT_EQ(GameObject::Create("Plain")->transform().Find("Hips/Arm.R/Sword"), nullptr);
}

TEST_F(AnimStickman, SwordStatesRaiseSwingStartAndEndEachLap) {
  for (const char* state : {"Fight Sword", "Fight Sword2", "Fight Sword3"}) {
    GameObject* man = GameObject::Create("Man");
    auto* recorder = man->AddComponent<EventRecorder>();
    Animator* animator = StickmanRig::Build(*man, {.sword = true});
    animator->Play(state);
    for (int i = 0; i < 120; ++i) animator->Advance(1.0f / 60);  // 2 s: at least two laps
    // Two laps give two pairs of calls. An empty or short list would otherwise pass the loop below
    // unnoticed.
    ASSERT_GE(recorder->calls.size(), 4u) << state;
    for (std::size_t i = 0; i < recorder->calls.size(); ++i) {
      // Even entries must be starts and odd ones ends, so a swing cannot begin again before the
      // last one has ended.
      EXPECT_EQ(recorder->calls[i], i % 2 == 0 ? "start" : "end") << state << " " << i;
    }
  }
}

TEST_F(AnimStickman, RunCycleMovesTheLegsAndIdleDoesNot) {
  GameObject* man = GameObject::Create("Man");
  Animator* animator = StickmanRig::Build(*man);
  Transform& leg = *man->transform().Find("Hips/Leg.L");
  animator->Play("Slow Run");
  animator->Advance(0.175f);  // a quarter of the cycle: the leg at its swing's peak
  EXPECT_NEAR(leg.localEulerAngles().x, 40, 1);
  animator->Play("Idle");
  // Read directly after Play, without an Advance: the change of state itself must bring the leg
  // back from its swing.
  EXPECT_NEAR(leg.localEulerAngles().x, 0, 1e-3f);
}

}  // namespace
