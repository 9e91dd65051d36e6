// The leader's health bar in a level: the fill after a hit, the slow recovery after a pause, and
// the bar shown for a whole fight.
#include "game/HealthbarScript.h"

#include "engine/render/Silhouette.h"
#include "game/FightScript.h"
#include "game/Labels.h"
#include "game/PlayerMovement.h"
#include "src/game/GameplayFixture.h"

namespace {

using gameplay_test::GameplayTest;

class HealthbarTest : public GameplayTest {
 protected:
  void SetUp() override {
    LoadLevel(2);
    Steps(1);  // the fighter and the bar set themselves up
    fight = leader->GetComponent<FightScript>();
    bar = fight->healthbarScript.get();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(fight->maxHealth, 10);
  }
  void Hit(int health) {
    fight->health = health;
    bar->SetHealthBar();
  }
  bool Shown() const { return bar->healthbarCanvas->activeSelf(); }
  float Fill() const { return Labels::Fill(bar->healthbar.get()); }

  FightScript* fight = nullptr;
  HealthbarScript* bar = nullptr;
};

// After 3 s without hits the bar gains 5 % a second, and the health follows it truncated: 5.5
// of 10 is 5, 6.5 is 6.
TEST_F(HealthbarTest, RecoveryWaitsThreeSecondsThenRestoresTruncatedHealth) {
  EXPECT_FALSE(Shown());
  Hit(5);
  EXPECT_TRUE(Shown());
  EXPECT_FLOAT_EQ(Fill(), 0.5f);
  Seconds(2.9f);
  EXPECT_EQ(fight->health, 5);
  EXPECT_FLOAT_EQ(Fill(), 0.5f);
  const int expected[] = {5, 6, 6, 7, 7, 8, 8, 9, 9, 10};
  Seconds(0.2f);  // the first step at 3 s
  for (int health : expected) {
    EXPECT_EQ(fight->health, health) << "fill " << Fill();
    Seconds(1);
  }
  EXPECT_FLOAT_EQ(Fill(), 1);
  EXPECT_FALSE(Shown()) << "a full bar hides";
}

TEST_F(HealthbarTest, AHitDuringRecoveryStartsTheWaitAgain) {
  Hit(5);
  Seconds(4.1f);  // two recovery steps: 6 of 10
  ASSERT_EQ(fight->health, 6);
  Hit(3);
  EXPECT_FLOAT_EQ(Fill(), 0.3f);
  Seconds(2.9f);
  EXPECT_EQ(fight->health, 3) << "no recovery within 3 s of the last hit";
  Seconds(1.2f);
  EXPECT_EQ(fight->health, 4);  // 0.35 and then 0.4 of 10
}

}  // namespace

// The leader's bar is up from the first moment of a fight, full, and goes when the fight ends;
// a bar that shows draws through houses.
TEST_F(HealthbarTest, TheLeadersBarShowsWhileHeFightsAndThroughHouses) {
  auto* movement = leader->GetComponent<PlayerMovement>();
  movement->isInFight = true;
  Steps(1);
  EXPECT_TRUE(Shown());
  EXPECT_FLOAT_EQ(Fill(), 1);
  auto* silhouette = bar->healthbarCanvas->GetComponent<engine::Silhouette>();
  ASSERT_NE(silhouette, nullptr);
  EXPECT_TRUE(silhouette->isActiveAndEnabled());

  movement->isInFight = false;
  Steps(1);
  EXPECT_FALSE(Shown());
}
