// The leader's combat in a level: the sword strikes only during the swings of his fight state.
#include "game/FightScript.h"

#include "game/HouseScript.h"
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

// A sword hit throws a fighter back: a force away from the hitter, 50 weaker at every step, for
// 0.3 s.
TEST_F(FightScriptTest, KnockBackPushesAwayWithAFadingForceForThreeTenthsOfASecond) {
  LoadLevel(2);
  Seconds(2.1f);  // the friendly house has made its first soldier
  auto& house = Get<HouseScript>("House");
  ASSERT_FALSE(house.soldiers.empty());
  engine::GameObject& soldier = *house.soldiers.front();
  auto& fight = *soldier.GetComponent<FightScript>();
  fight.Push(soldier.transform().position() - engine::Vec3(2, 0, 0), 1200);
  EXPECT_FALSE(fight.letComeback);
  EXPECT_FLOAT_EQ(fight.forceDir.x, 1);
  Steps(1);
  EXPECT_FLOAT_EQ(fight.force, 1150);
  EXPECT_GT(fight.rig->velocity().x, 10) << "thrown away from the hitter";
  Seconds(0.4f);
  EXPECT_TRUE(fight.letComeback);
  EXPECT_NEAR(fight.force, 1200 - 15 * 50, 50) << "fifteen steps of 0.02 s";
  float settled = fight.force;
  Steps(5);
  EXPECT_FLOAT_EQ(fight.force, settled) << "no force once it is over";
}

}  // namespace
