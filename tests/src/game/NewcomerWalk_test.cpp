// A newcomer's first fight, played through the real start-up, level and joystick: after the first
// tap the leader is steered straight up, past the friendly house, alone into the defenders at
// the island's edge. Struck down or knocked into the sea, the level must end with one Fail.
#include <gtest/gtest.h>

#include "core/App.h"
#include "core/EventManager.h"
#include "core/GameManager.h"
#include "core/events/ProgressionEvents.h"
#include "engine/core/AsyncJob.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/platform/StoredSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/FightScript.h"
#include "engine/ui/VariableJoystick.h"
#include "game/LevelWiring.h"
#include "src/persistence/SaveFolderFixture.h"

namespace {

// The phone's screen, set before the UI system that reads it is made.
struct PhoneScreen {
  PhoneScreen() { engine::Screen::Set(1080, 1920, 326); }
};

class NewcomerWalkTest : public testing_support::SaveFolderTest {
 protected:
  NewcomerWalkTest() {
    engine::StoredSettings::Open(folder + "/" + engine::StoredSettings::FILE_NAME);
    runtime->AddSystem(&input);
    runtime->AddSystem(&render);
    engine::Physics::Install(*runtime);
  }
  ~NewcomerWalkTest() override {
    engine::AsyncJobs::WaitAll();
    runtime->RemoveSystem(&render);
    runtime->RemoveSystem(&input);
    engine::Input::Reset();
  }

  bool StepUntil(int frames, const std::function<bool()>& done) {
    for (int frame = 0; frame < frames; ++frame) {
      if (done()) return true;
      Step();
    }
    return done();
  }

  PhoneScreen screen;
  engine::TweenSystem tweens;
  engine::UiSystem ui;
  engine::InputSystem input{nullptr};
  engine::RenderSystem render;
  struct Listener {
  } listener;
};

TEST_F(NewcomerWalkTest, WalkingAloneIntoTheFirstDefendersEndsTheLevelWithOneFail) {
  InstallLevelWiring();
  ASSERT_TRUE(StartGame());
  ASSERT_TRUE(StepUntil(600, [] {
    return GameManager::instance &&
           GameManager::instance->GetState() == GameManager::State::READY_TO_PLAY;
  }));
  int fails = 0;
  EventManager::instance->AddListener<Events::Progression::Fail>(&listener, [&] { ++fails; });

  const engine::Vec2 press{540, 576};
  // The scene's overlay takes taps until it has faded out; then the press lands on the play field.
  ASSERT_TRUE(StepUntil(120, [&] {
    engine::GameObject* hit = engine::UiSystem::current().Raycast(press);
    return hit && hit->GetComponent<engine::VariableJoystick>();
  }));
  engine::Input::FeedPointerDown(press);
  Step();
  engine::Input::FeedPointerUp(press);
  Step(60);
  ASSERT_EQ(GameManager::instance->GetState(), GameManager::State::PLAYING);

  engine::GameObject* leader = engine::GameObject::FindWithTag("Player");
  ASSERT_NE(leader, nullptr);
  const engine::Vec3 from = leader->transform().position();
  // The first level is now easy enough that a full-health leader wins this fight; at one
  // health he falls to it, which is the walk that used to leave the game stuck.
  leader->GetComponent<FightScript>()->health = 1;
  // A drag held straight up for two seconds, then let go.
  engine::Input::FeedPointerDown(press);
  Step();
  engine::Input::FeedPointerMove(press + engine::Vec2{0, 324});
  Step(120);
  engine::Input::FeedPointerUp(press + engine::Vec2{0, 324});
  if (engine::GameObject* still = engine::GameObject::FindWithTag("Player")) {
    EXPECT_GT(still->transform().position().z, from.z + 3) << "the drag did not walk the leader";
  }

  EXPECT_TRUE(StepUntil(60 * 40, [&] { return fails > 0; })) << "the level never ended";
  EXPECT_EQ(GameManager::instance->GetState(), GameManager::State::FAILED);
  Step(120);
  EXPECT_EQ(fails, 1) << "one death, one Fail";
}

}  // namespace
