#pragma once
// A level of the gameplay fixtures stepped headless at 50 frames per second (one physics step a
// frame), with the event bus, the game state and a recorder of Fail. The fixture levels are small
// sources in tests/fixtures/game/levels, expanded by the level tool once per test binary.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "common/RuntimeFixture.h"
#include "core/EventManager.h"
#include "core/GameManager.h"
#include "core/MessageManager.h"
#include "core/events/ProgressionEvents.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

namespace gameplay_test {

// The expanded fixture levels (Levels/, Templates/), made once.
const std::string& FixtureAssets();

class GameplayTest : public testing_support::RuntimeTest {
 protected:
  static constexpr float kStep = 0.02f;

  GameplayTest() {
    engine::Physics::Install(*runtime);
    engine::Assets::SetRoot(FixtureAssets());
    engine::GameObject* managers = engine::GameObject::Create("Managers");
    managers->AddComponent<EventManager>();
    managers->AddComponent<MessageManager>();
    game = managers->AddComponent<GameManager>();
    Steps(1);
    EventManager::instance->AddListener<Events::Progression::Fail>(&recorder_, [this] { ++fails; });
  }
  ~GameplayTest() override { engine::Assets::SetRoot(GAME_ASSETS_DIR); }

  // Instantiates fixture level n at the origin and gives the leader his first stones.
  engine::GameObject* LoadLevel(int n);

  void Steps(int n) { runtime->StepFrames(n, kStep); }
  // Whole physics steps of scaled time.
  void Seconds(float seconds) { Steps(static_cast<int>(std::lround(seconds / kStep))); }

  // The level's child at a path, failing the test when it is missing.
  engine::GameObject& Child(const std::string& path) const;
  template <class T>
  T& Get(const std::string& path) const {
    T* component = Child(path).GetComponent<T>();
    EXPECT_NE(component, nullptr) << path;
    return *component;
  }
  // Moves a body at once, as a teleport of its rigid body.
  static void Teleport(engine::GameObject& object, const engine::Vec3& position);

  engine::GameObject* level = nullptr;
  engine::GameObject* leader = nullptr;
  GameManager* game = nullptr;
  int fails = 0;

 private:
  struct Recorder {
  } recorder_;
};

}  // namespace gameplay_test
