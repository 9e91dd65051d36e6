// The second chance: a leader struck down or drowned stands again where the level started him,
// whole, with his army around him and the lost fight called off, and the level can still be
// won or failed afterwards.
#include "game/LeaderRevive.h"

#include "game/EnemyHouseScript.h"
#include "game/EnemyMovement.h"
#include "game/FightScript.h"
#include "game/FollowedMatrix.h"
#include "game/HouseScript.h"
#include "game/PlayerCollisions.h"
#include "game/PlayerMovement.h"
#include "game/SoldierMovement.h"
#include "src/game/GameplayFixture.h"

namespace {

using gameplay_test::GameplayTest;

enum class Death { Blow, Sea };
const char* NameOf(Death death) {
  return death == Death::Blow ? "Blow" : "Sea";
}
void PrintTo(Death death, std::ostream* os) {
  *os << NameOf(death);
}

class LeaderReviveTest : public GameplayTest {
 protected:
  void Begin(int levelNumber) {
    LoadLevel(levelNumber);
    game->state = GameManager::State::PLAYING;
    Steps(1);
    start = leader->transform().position();
  }
  FightScript& Fight() const { return *leader->GetComponent<FightScript>(); }
  EnemyHouseScript& House() const { return Get<EnemyHouseScript>("Enemy House"); }

  // Level 2: the leader walks into the enemy house and, once its defenders (too strong for his
  // sword) are out and fighting, one of them strikes the killing blow.
  bool StruckDown() {
    for (const ObjectRef& defender : House().enemySoldiers) {
      if (defender) defender->GetComponent<FightScript>()->health = 1000;  // past his sword
    }
    WalkIn();
    Seconds(1);
    if (!House().isFighting) return false;
    for (const ObjectRef& defender : House().enemySoldiers) {
      if (!defender || !defender->activeSelf()) continue;
      defender->GetComponent<FightScript>()->DecreaseHealth(leader, Fight().health);
      return StepUntilDown();
    }
    return false;
  }
  // Level 2: right at the enemy house's exit, where its defenders come out.
  void WalkIn() { Teleport(*leader, House().exitSoldierPos->transform().position()); }
  // Level 4: off the only ground tile, into the sea.
  bool Drowned() {
    Teleport(*leader, engine::Vec3(8, 0.5f, 0));
    return StepUntilDown();
  }
  bool Die(Death death) { return death == Death::Blow ? StruckDown() : Drowned(); }
  bool StepUntilDown() {
    for (int step = 0; step < 400; ++step) {
      Steps(1);
      if (LeaderDown()) return true;
    }
    return false;
  }
  void Revive() {
    EventManager::instance->Call<Events::Progression::Revive>();
    Steps(1);
  }
  float FromStart() const {
    engine::Vec3 d = leader->transform().position() - start;
    return std::hypot(d.x, d.z);
  }

  engine::Vec3 start{0};
};

class LeaderReviveByDeathTest : public LeaderReviveTest,
                                public ::testing::WithParamInterface<Death> {};

TEST_P(LeaderReviveByDeathTest, StandsAgainWholeWhereHeStartedAndASecondDeathFailsOnceMore) {
  const Death death = GetParam();
  Begin(death == Death::Blow ? 2 : 4);
  ASSERT_TRUE(Die(death)) << "the leader never died";
  Seconds(1.1f);
  ASSERT_EQ(fails, 1);

  Revive();
  ASSERT_FALSE(LeaderDown());
  EXPECT_EQ(game->state, GameManager::State::PLAYING);
  EXPECT_LT(FromStart(), 0.5f);
  EXPECT_EQ(Fight().health, Fight().maxHealth);
  EXPECT_FALSE(leader->GetComponent<PlayerCollisions>()->fall);
  if (engine::GameObject* figure = Fight().deathPlayer.get()) {
    EXPECT_FALSE(figure->activeSelf()) << "the body he left is gone";
    EXPECT_EQ(figure->transform().parent(), &leader->transform()) << "ready for another death";
  }
  Seconds(2);
  EXPECT_FALSE(LeaderDown()) << "safe where he stands";
  EXPECT_EQ(fails, 1);

  ASSERT_TRUE(Die(death)) << "the revived leader never died again";
  Seconds(1.1f);
  EXPECT_EQ(fails, 2);
  Seconds(2);
  EXPECT_EQ(fails, 2);
}

INSTANTIATE_TEST_SUITE_P(BlowAndSea, LeaderReviveByDeathTest,
                         ::testing::Values(Death::Blow, Death::Sea),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

TEST_F(LeaderReviveTest, TheLostFightIsCalledOffTheArmyFollowsAndTheHouseCanStillBeWon) {
  Begin(2);
  Fight().sword = nullptr;  // only his soldiers can win this house
  Seconds(3);               // soldiers come out of the friendly house
  Teleport(*leader, Get<HouseScript>("House").transform().position());
  Steps(5);
  auto& army = *leader->GetComponent<FollowedMatrix>();
  ASSERT_FALSE(army.soldiersInFollow.empty());
  for (const ObjectRef& soldier : army.allSoldiers) {
    soldier->GetComponent<FightScript>()->health = 1000;  // they outlive him
  }
  EnemyHouseScript& house = House();
  ASSERT_TRUE(StruckDown());
  Seconds(1.1f);
  ASSERT_EQ(fails, 1);

  Revive();
  EXPECT_FALSE(house.isFighting);
  EXPECT_EQ(house.gameObject()->tag(), Tags::ENEMY_HOUSE) << "walking in starts the fight anew";
  EXPECT_TRUE(leader->GetComponent<PlayerMovement>()->enemyhouses.empty());
  for (const ObjectRef& defender : house.enemySoldiers) {
    if (!defender) continue;
    EXPECT_EQ(defender->GetComponent<EnemyMovement>()->target.get(), nullptr);
    EXPECT_EQ(defender->GetComponent<FightScript>()->target.get(), nullptr);
  }
  ASSERT_FALSE(army.allSoldiers.empty()) << "the army outlived him";
  for (const ObjectRef& soldier : army.allSoldiers) {
    if (!soldier) continue;
    engine::GameObject* goal = soldier->GetComponent<SoldierMovement>()->target.get();
    ASSERT_NE(goal, nullptr);
    EXPECT_TRUE(goal->transform().IsChildOf(leader->transform())) << "a slot of his formation";
  }

  for (const ObjectRef& defender : house.enemySoldiers) {
    if (defender) defender->GetComponent<FightScript>()->health = 1;
  }
  Seconds(1);  // his soldiers gather around him
  WalkIn();
  for (int step = 0; step < 1500 && !house.isWon; ++step) Steps(1);
  EXPECT_TRUE(house.isWon) << "the house he lost can be won after the revive";
  EXPECT_FALSE(LeaderDown());
  EXPECT_EQ(fails, 1);
}

TEST_F(LeaderReviveTest, AReviveWhileHeStandsLeavesHimWhereHeIs) {
  Begin(2);
  RaiseFailUnlessFailed();  // the console's "fail"
  Teleport(*leader, engine::Vec3(2, 0, 4));
  Revive();
  EXPECT_GT(FromStart(), 3);
  EXPECT_EQ(game->state, GameManager::State::PLAYING);
}

}  // namespace
