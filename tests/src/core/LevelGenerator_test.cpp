/*
 * Loads levels through the LoadLevel event and checks where the level ends up, what the player is
 * wired to and what a failed load leaves behind. The generator calls two static hooks, one to wire
 * the leader and one to start the camera; the fixture fills them with lambdas that note what they
 * were given and the positions at that moment. Those notes let the tests check the order of the
 * steps inside a load.
 */
#include "core/LevelGenerator.h"

#include <string>

#include "core/GameManager.h"
#include "core/events/ProgressionEvents.h"
#include "engine/assets/Assets.h"
#include "src/core/CoreFixture.h"

using engine::GameObject;
using Events::Progression::LoadLevel;

namespace {

class LevelGeneratorTest : public core_test::CoreTest {
 protected:
  void SetUp() override {
    // Set before any load, so that levels come from the test fixtures; TearDown restores the
    // game's own root for later tests.
    engine::Assets::SetRoot(GAME_TESTS_DIR "/fixtures/appcore");
    GameObject* scene = GameObject::Create("Game");
    game = scene->AddComponent<GameManager>();
    scene->AddComponent<LevelGenerator>();
    BuildUi();
    LevelGenerator::wireLeader = [this](const LevelLinks& links) {
      wired = links;
      playerZAtWiring = links.player->transform().position().z;
    };
    LevelGenerator::startCamera = [this](const LevelLinks& links) {
      levelZAtCameraStart = links.player->transform().parent()->position().z;
    };
    Step();
  }
  void TearDown() override {
    // The hooks are static and capture this fixture, so they must not outlive it.
    LevelGenerator::wireLeader = nullptr;
    LevelGenerator::startCamera = nullptr;
    engine::Assets::SetRoot(GAME_ASSETS_DIR);
  }
  // The UI manager's object with the controls the leader is wired to.
  void BuildUi() {
    GameObject* root = GameObject::Create(LevelGenerator::UI_ROOT_NAME);
    for (const char* path :
         {"Canvas/Variable Joystick/Background/Handle", "Canvas/Resources Panel/Coin Text",
          "Canvas/Resources Panel/Stone Text"}) {
      engine::Transform* parent = &root->transform();
      std::string rest = path;
      // Takes one name off the front of the path per pass and descends into it, creating it only
      // if the parent has no such child. Both text paths thus share one "Canvas" and one
      // "Resources Panel".
      while (!rest.empty()) {
        std::size_t slash = rest.find('/');
        std::string name = rest.substr(0, slash);
        rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
        engine::Transform* child = parent->Find(name);
        if (!child) {
          child = &GameObject::Create(name)->transform();
          child->SetParent(parent);
        }
        parent = child;
      }
    }
  }

  GameManager* game = nullptr;
  LevelLinks wired;
  float playerZAtWiring = 0;
  // Starts at 1 because the expected value is 0; a hook that was never called would otherwise pass
  // unnoticed.
  float levelZAtCameraStart = 1;
};

TEST_F(LevelGeneratorTest, LoadsTheLevelWiresTheLeaderAndMovesItToTheOrigin) {
  bus->Call(LoadLevel(LevelType::COMMON, 1));
  ASSERT_TRUE(game->level);
  EXPECT_EQ(game->level->name(), "Level1");
  EXPECT_EQ(game->level->transform().position(), engine::Vec3(0));
  // The level is at z = -20 and the player 2 ahead of it, so -18 shows that wiring came before the
  // move to the origin.
  EXPECT_FLOAT_EQ(playerZAtWiring, -18) << "wired while still at z = -20";
  EXPECT_FLOAT_EQ(levelZAtCameraStart, 0) << "the camera starts once the level is in place";
  ASSERT_NE(wired.player, nullptr);
  EXPECT_EQ(wired.player->name(), "Player");
  EXPECT_EQ(wired.joystick->name(), "Variable Joystick");
  EXPECT_EQ(wired.joystickBackground->name(), "Background");
  EXPECT_EQ(wired.joystickHandle->name(), "Handle");
  EXPECT_EQ(wired.coinText->name(), "Coin Text");
  EXPECT_EQ(wired.stoneText->name(), "Stone Text");
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(LevelGeneratorTest, TwoLoadsInARowLeaveOneLevel) {
  bus->Call(LoadLevel(LevelType::COMMON, 1));
  engine::Ref<GameObject> first = game->level;
  bus->Call(LoadLevel(LevelType::BONUS, 1));
  EXPECT_NE(game->level, first);
  // The new level is in place at once, but the old one is checked only after a frame, when its
  // destruction has taken effect. Both roots are named "Level1", so a leftover would raise the
  // count to 2.
  Step();
  EXPECT_FALSE(first);
  int levels = 0;
  for (GameObject* root : runtime->activeScene().rootObjects()) levels += root->name() == "Level1";
  EXPECT_EQ(levels, 1);
}

TEST_F(LevelGeneratorTest, MissingLevelOrPlayerIsLoggedAndTheOldLevelIsGone) {
  bus->Call(LoadLevel(LevelType::COMMON, 1));
  engine::Ref<GameObject> first = game->level;
  // Forgets the first load's links, so that a null player at the end proves neither failed load
  // wired anything.
  wired = {};
  bus->Call(LoadLevel(LevelType::COMMON, 99));
  Step();
  EXPECT_FALSE(first);
  EXPECT_FALSE(game->level);
  // This level loads but has no player. It adds one error to the two from level 99, where the
  // asset and the load each report one.
  bus->Call(LoadLevel(LevelType::CHALLENGE, 2));
  EXPECT_TRUE(game->level) << "the level stays, unwired";
  EXPECT_EQ(wired.player, nullptr);
  EXPECT_EQ(log.Errors().size(), 3u);  // the asset's own error, and one per failed load
}

}  // namespace
