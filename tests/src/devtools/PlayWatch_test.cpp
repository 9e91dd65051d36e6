// The play watcher on a fixture level: one line for the level's start, the first fight only, a
// fall into the sea and the fail that follows it, and the same again after a second chance.
#include "devtools/PlayWatch.h"

#include <gtest/gtest.h>

#include "game/EnemyHouseScript.h"
#include "src/game/GameplayFixture.h"

namespace {

namespace Progression = Events::Progression;

class PlayWatchTest : public gameplay_test::GameplayTest {
 protected:
  PlayWatchTest() {
    LoadLevel(2);
    watch = engine::GameObject::Create("Play Watch")->AddComponent<PlayWatch>();
    Steps(2);  // the watcher finds the bus
    EventManager::instance->Call(Progression::LoadLevel(LevelType::COMMON, 2));
    EventManager::instance->Call<Progression::Start>();
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const auto& line : watch->lines()) out.push_back(line.substr(0, line.find(" at ")));
    return out;
  }

  PlayWatch* watch = nullptr;
};

TEST_F(PlayWatchTest, TellsTheFirstFightOnceThenAFallAndTheFail) {
  Seconds(1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"level 2 started"}));

  auto& house = Get<EnemyHouseScript>("Enemy House");
  Teleport(*leader, engine::Vec3(0, 0, 13.2f));  // into the house's volume, before its walls
  Steps(1);
  ASSERT_TRUE(house.isFighting);
  Seconds(1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"level 2 started", "a fight began"}));

  Teleport(*leader, engine::Vec3(0, 0, -8));  // two tiles behind the start: open sea
  Seconds(6);
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{"level 2 started", "a fight began",
                                      "the leader fell into the sea", "the level failed"}));
  EXPECT_EQ(fails, 1);

  // The second chance: the watch follows the same leader again and tells a second fall.
  EventManager::instance->Call<Progression::Revive>();
  Steps(2);
  Teleport(*leader, engine::Vec3(0, 0, -8));
  Seconds(6);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"level 2 started", "a fight began",
                                               "the leader fell into the sea", "the level failed",
                                               "the level plays on", "the leader fell into the sea",
                                               "the level failed"}));
}

}  // namespace
