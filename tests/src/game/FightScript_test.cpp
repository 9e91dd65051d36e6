// The leader's combat in a level: the sword strikes only during the swings of his fight state.
#include "game/FightScript.h"

#include "game/PlayerMovement.h"
#include "game/StickmanAnimations.h"
#include "game/SwordScript.h"
#include "src/game/GameplayFixture.h"

namespace {

using gameplay_test::GameplayTest;

class FightScriptTest : public GameplayTest {};

TEST_F(FightScriptTest, TheLeadersSwordIsLiveOnlyDuringASwing) {
  LoadLevel(2);
  auto& fight = *leader->GetComponent<FightScript>();
  ASSERT_TRUE(fight.sword);
  // Outside a fight his movement would pick the idle state at every step.
  leader->GetComponent<PlayerMovement>()->setEnabled(false);
  auto& animations = *leader->GetComponent<StickmanAnimations>();
  animations.PlayFightAnim();
  int liveSteps = 0;
  int swingsStarted = 0;
  bool wasLive = false;
  for (int step = 0; step < 100; ++step) {  // two seconds: two laps of the swing
    Steps(1);
    bool live = fight.sword->canCollision;
    EXPECT_EQ(fight.startHitBySword, live);
    liveSteps += live;
    swingsStarted += live && !wasLive;
    wasLive = live;
  }
  EXPECT_GE(swingsStarted, 2);
  EXPECT_GT(liveSteps, 0);
  EXPECT_LT(liveSteps, 100) << "the blade rests between swings";
  animations.PlayRunAnim();
  EXPECT_FALSE(fight.sword->canCollision) << "running ends a swing";
}

}  // namespace
