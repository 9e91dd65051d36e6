// The sea in a level: a splash where something enters it, death as it leaves, and Fail once.
#include "game/Water.h"

#include "engine/physics/Rigidbody.h"
#include "game/PlayerCollisions.h"
#include "src/game/GameplayFixture.h"

namespace {

using gameplay_test::GameplayTest;

class WaterTest : public GameplayTest {
 protected:
  void SetUp() override {
    LoadLevel(4);
    // Set by hand, so the later change to FAILED can be put down to the fall.
    game->state = GameManager::State::PLAYING;
    Steps(1);
  }
  int Splashes() const {
    int n = 0;
    for (engine::Transform* child : level->transform().children()) {
      n += child->gameObject().name().find("Splash") != std::string::npos;
    }
    return n;
  }
};

TEST_F(WaterTest, AFallSplashesOnEntryKillsOnExitAndFailsOnce) {
  Teleport(*leader, engine::Vec3(8, 0.5f, 0));
  // -1 means not seen yet. The splash is looked for first in each step, so a splash and a death in
  // the same step get equal numbers and fail the strict comparison below.
  int splashAt = -1, goneAt = -1;
  for (int step = 0; step < 400 && goneAt < 0; ++step) {
    Steps(1);
    if (splashAt < 0 && Splashes() > 0) splashAt = step;
    if (LeaderDown()) goneAt = step;
  }
  ASSERT_GE(splashAt, 0) << "no splash";
  ASSERT_GE(goneAt, 0) << "the leader never left the sea's volume";
  EXPECT_LT(splashAt, goneAt);
  EXPECT_EQ(Splashes(), 1);
  EXPECT_EQ(fails, 1);
  EXPECT_EQ(game->state, GameManager::State::FAILED);
  // Two more seconds give a repeated Fail time to show up.
  Seconds(2);
  EXPECT_EQ(fails, 1);
}

}  // namespace
