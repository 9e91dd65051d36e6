// A newcomer's first fight, played through the real start-up, level and joystick: after the first
// tap the leader is steered straight up, past the friendly house, alone into the defenders at
// the island's edge. Struck down or knocked into the sea, the level must end with one Fail.
#include <gtest/gtest.h>

#include <optional>
#include <string>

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
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/VariableJoystick.h"
#include "game/CameraMovement.h"
#include "game/FightScript.h"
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

  // Through start-up to the first level's ready screen, with Fail counted.
  void ReadyToPlay() {
    InstallLevelWiring();
    ASSERT_TRUE(StartGame());
    ASSERT_TRUE(StepUntil(600, [] {
      return GameManager::instance &&
             GameManager::instance->GetState() == GameManager::State::READY_TO_PLAY;
    }));
    EventManager::instance->AddListener<Events::Progression::Fail>(&listener, [this] { ++fails; });
    // The scene's overlay takes taps until it has faded out; then the press lands on the field.
    ASSERT_TRUE(StepUntil(120, [&] {
      engine::GameObject* hit = engine::UiSystem::current().Raycast(press);
      return hit && hit->GetComponent<engine::VariableJoystick>();
    }));
  }
  void Tap(engine::Vec2 at) {
    engine::Input::FeedPointerDown(at);
    Step();
    engine::Input::FeedPointerUp(at);
  }
  // A drag held straight up for two seconds, then let go.
  void DragUp() {
    engine::Input::FeedPointerDown(press);
    Step();
    engine::Input::FeedPointerMove(press + engine::Vec2{0, 324});
    Step(120);
    engine::Input::FeedPointerUp(press + engine::Vec2{0, 324});
  }
  static engine::GameObject* Leader() { return engine::GameObject::FindWithTag("Player"); }
  // The first level is now easy enough that a full-health leader wins this fight; at one health
  // he falls to it, which is the walk that used to leave the game stuck.
  void WalkAloneIntoTheDefenders() {
    Leader()->GetComponent<FightScript>()->health = 1;
    const engine::Vec3 from = Leader()->transform().position();
    DragUp();
    if (engine::GameObject* still = Leader()) {
      EXPECT_GT(still->transform().position().z, from.z + 3) << "the drag did not walk the leader";
    }
  }
  // Where a UI element under the canvas takes a tap, when it is on top there.
  static std::optional<engine::Vec2> TapPoint(const std::string& path) {
    engine::GameObject* element = engine::GameObject::Find("UiManager/Canvas/" + path);
    auto* rect = element ? element->GetComponent<engine::UiRect>() : nullptr;
    if (!rect) return std::nullopt;
    engine::UiSystem::current().Layout();
    const engine::Rect& r = rect->rect();
    engine::Vec2 point = rect->LocalToScreen({r.x + r.width / 2, r.y + r.height / 2});
    engine::GameObject* hit = engine::UiSystem::current().Raycast(point);
    if (!hit || !hit->transform().IsChildOf(element->transform())) return std::nullopt;
    return point;
  }

  const engine::Vec2 press{540, 576};
  int fails = 0;
  PhoneScreen screen;
  engine::TweenSystem tweens;
  engine::UiSystem ui;
  engine::InputSystem input{nullptr};
  engine::RenderSystem render;
  struct Listener {
  } listener;
};

TEST_F(NewcomerWalkTest, WalkingAloneIntoTheFirstDefendersEndsTheLevelWithOneFail) {
  ReadyToPlay();
  Tap(press);
  Step(60);
  ASSERT_EQ(GameManager::instance->GetState(), GameManager::State::PLAYING);
  ASSERT_NE(Leader(), nullptr);
  WalkAloneIntoTheDefenders();

  EXPECT_TRUE(StepUntil(60 * 40, [&] { return fails > 0; })) << "the level never ended";
  EXPECT_EQ(GameManager::instance->GetState(), GameManager::State::FAILED);
  Step(120);
  EXPECT_EQ(fails, 1) << "one death, one Fail";
}

// The second chance, pressed on the fail menu, brings the leader back where the level started
// him, under the camera and the joystick; dying again ends the level again.
TEST_F(NewcomerWalkTest, TheSecondChanceBringsTheLeaderBackUnderTheJoystick) {
  ReadyToPlay();
  Tap(press);
  Step(60);
  ASSERT_NE(Leader(), nullptr);
  const engine::Vec3 start = Leader()->transform().position();
  WalkAloneIntoTheDefenders();
  ASSERT_TRUE(StepUntil(60 * 40, [&] { return fails > 0; })) << "the level never ended";
  EXPECT_EQ(Leader(), nullptr) << "the dead leader is out of play";

  std::optional<engine::Vec2> secondChance;
  ASSERT_TRUE(StepUntil(60 * 3, [&] {
    secondChance = TapPoint("FailMenu/SecondChance/AdButton");
    return secondChance.has_value();
  })) << "no second chance offered";
  Tap(*secondChance);
  ASSERT_TRUE(StepUntil(60 * 5, [] { return Leader() != nullptr; })) << "no leader came back";
  EXPECT_EQ(GameManager::instance->GetState(), GameManager::State::PLAYING);
  engine::GameObject* leader = Leader();
  EXPECT_LT(glm::distance(leader->transform().position(), start), 0.5f);
  auto* follow = engine::Camera::main()->GetComponent<CameraMovement>();
  EXPECT_EQ(follow->target.get(), leader);
  auto expectInSight = [&](const char* what) {
    const engine::Camera* camera = engine::Camera::main();
    float fromTop = 1 - camera->WorldToScreenPoint(leader->transform().position()).y /
                            static_cast<float>(camera->pixelHeight());
    EXPECT_GE(fromTop, follow->leaderHighest - 0.01f) << what;
    EXPECT_LE(fromTop, follow->leaderLowest + 0.01f) << what;
  };
  expectInSight("the camera looks at him");

  Step(30);
  WalkAloneIntoTheDefenders();
  expectInSight("the camera follows him");
  EXPECT_TRUE(StepUntil(60 * 40, [&] { return fails > 1; })) << "the second death never failed";
  Step(120);
  EXPECT_EQ(fails, 2) << "one more death, one more Fail";
}

}  // namespace
