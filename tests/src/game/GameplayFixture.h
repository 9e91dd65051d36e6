#pragma once
// A level of the gameplay fixtures stepped headless at 50 frames per second (one physics step a
// frame), with the event bus, the game state, a recorder of Fail and the shared random generator
// at a fixed seed. The fixture levels are small sources in tests/fixtures/game/levels, expanded
// by the level tool once per test binary.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "common/RuntimeFixture.h"
#include "core/EventManager.h"
#include "core/GameManager.h"
#include "core/MessageManager.h"
#include "core/events/ProgressionEvents.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "utils/DRandom.h"

namespace gameplay_test {

// The expanded fixture levels (Levels/, Templates/), made once.
const std::string& FixtureAssets();

class GameplayTest : public testing_support::RuntimeTest {
 protected:
  static constexpr float kStep = 0.02f;
  static constexpr int kSeed = 20240611;

  GameplayTest() {
    // Loot bursts in random directions: a scenario repeats only from a fixed seed.
    DRandom::R() = DRandom::Generator(kSeed);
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

  // Instantiates fixture level n at the origin and gives the leader his first stones and his
  // second chance, as the level loader does.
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
  // The components of type T on the level's direct children, in level order (for levels with
  // several objects of one name).
  template <class T>
  std::vector<T*> Every() const {
    std::vector<T*> found;
    for (engine::Transform* child : level->transform().children()) {
      if (T* component = child->gameObject().GetComponent<T>()) found.push_back(component);
    }
    return found;
  }
  // A dead leader is laid down (switched off), not destroyed.
  bool LeaderDown() const { return !leader->activeSelf(); }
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
