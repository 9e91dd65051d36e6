// An enemy house's fight in a level: defenders coming out, the pairing of fighters with them,
// touch hits, the leader's death, and the emptied building hacked down.
#include "game/EnemyHouseScript.h"

#include <vector>

#include "engine/assets/Instantiate.h"
#include "game/EnemyMovement.h"
#include "game/FightScript.h"
#include "game/FollowedMatrix.h"
#include "game/HouseScript.h"
#include "game/PlayerMovement.h"
#include "game/SoldierMovement.h"
#include "game/TileSeizer.h"
#include "src/game/GameplayFixture.h"

namespace {

using gameplay_test::GameplayTest;

class EnemyHouseTest : public GameplayTest {
 protected:
  void SetUp() override {
    LoadLevel(2);
    house = &Get<EnemyHouseScript>("Enemy House");
    army = leader->GetComponent<FollowedMatrix>();
    defenders = house->enemySoldiers;
    // The leader's sword would cut the defenders down as they come out; these cases count them.
    leader->GetComponent<FightScript>()->sword = nullptr;
    Steps(1);
  }
  // Collects the soldiers waiting at the friendly house into the army.
  void CollectSoldiers(float waitSeconds) {
    Seconds(waitSeconds);
    auto& friendly = Get<HouseScript>("House");
    Teleport(*leader, friendly.transform().position());
    Steps(2);
  }
  // The leader steps into the enemy house's volume, in front of its solid walls.
  void EnterHouse() {
    Teleport(*leader, engine::Vec3(0, 0, 13.2f));
    Steps(1);
  }
  int ActiveDefenders() const {
    int n = 0;
    for (const ObjectRef& d : defenders) n += d && d->activeSelf();
    return n;
  }
  static EnemyMovement& Movement(const ObjectRef& o) { return *o->GetComponent<EnemyMovement>(); }

  EnemyHouseScript* house = nullptr;
  FollowedMatrix* army = nullptr;
  ObjectList defenders;
};

TEST_F(EnemyHouseTest, DefendersComeOutAtEightTenthsOfASecondOverTheirNumber) {
  ASSERT_EQ(defenders.size(), 5u);
  EXPECT_EQ(ActiveDefenders(), 0) << "defenders wait inside";
  EnterHouse();
  EXPECT_EQ(house->gameObject()->tag(), "Untagged");
  EXPECT_TRUE(house->isFighting);
  // 0.8 s / 5 = 0.16 s: eight steps apart, the first at once.
  std::vector<int> outAt;
  for (int step = 0; step < 60 && outAt.size() < 5; ++step) {
    while (static_cast<int>(outAt.size()) < ActiveDefenders()) outAt.push_back(step);
    Steps(1);
  }
  ASSERT_EQ(outAt.size(), 5u);
  EXPECT_EQ(outAt[0], 0);
  for (std::size_t i = 1; i < outAt.size(); ++i) {
    EXPECT_NEAR(outAt[i] - outAt[i - 1], 8, 1) << "defender " << i;
  }
}

TEST_F(EnemyHouseTest, TwoFightersAndFiveDefendersArePairedInThreePasses) {
  CollectSoldiers(2.1f);
  ASSERT_EQ(army->soldiersInFollow.size(), 1u);
  engine::GameObject* soldier = army->soldiersInFollow[0].get();
  EnterHouse();

  ASSERT_EQ(house->inFightSoldiers.size(), 2u);
  EXPECT_TRUE(army->soldiersInFollow.empty()) << "the following soldiers joined the fight";
  engine::GameObject* leaderPick = leader->GetComponent<PlayerMovement>()->savedTarget.get();
  engine::GameObject* soldierPick = soldier->GetComponent<SoldierMovement>()->target.get();
  EXPECT_TRUE(Gameplay::Contains(defenders, leaderPick));
  EXPECT_TRUE(Gameplay::Contains(defenders, soldierPick));
  EXPECT_NE(leaderPick, soldierPick);
  // No defender strikes yet, so the last pass aims all of them at a fighter other than the
  // leader: the only soldier.
  for (const ObjectRef& d : defenders) {
    EXPECT_EQ(Movement(d).target.get(), soldier);
    EXPECT_EQ(d->GetComponent<FightScript>()->followedMatrix.get(), army);
  }
  EXPECT_TRUE(army->usedIndexes.empty());
}

TEST_F(EnemyHouseTest, AReturningDefenderIsNeverSentBackAgainstTheLeaderAlone) {
  EnterHouse();
  Seconds(1);
  engine::GameObject& walker = *defenders[0];
  Movement(defenders[0]).returnToFirstPos = true;
  Movement(defenders[0]).target = nullptr;
  army->SetPosition({ObjectRef(leader)}, {ObjectRef(&walker)}, true);
  EXPECT_EQ(Movement(defenders[0]).target.get(), nullptr);
  EXPECT_TRUE(Movement(defenders[0]).returnToFirstPos);
}

TEST_F(EnemyHouseTest, TouchHitsComeEveryHalfSecond) {
  CollectSoldiers(2.1f);
  auto& striker = *army->soldiersInFollow[0]->GetComponent<FightScript>();
  auto& victim = *leader->GetComponent<FightScript>();
  ASSERT_EQ(victim.health, 10);
  // Outside a house fight the hits take health without a death.
  striker.target = leader;
  striker.DecreaseTargetHealth();
  std::vector<int> hitAt;
  int health = victim.health;
  // Frame lengths of 0.02f fall a hair short of 0.02 s, so a wait may end a frame late.
  for (int step = 1; step <= 78; ++step) {
    Steps(1);
    if (victim.health != health) hitAt.push_back(step);
    health = victim.health;
  }
  ASSERT_EQ(hitAt.size(), 3u);
  EXPECT_NEAR(hitAt[0], 25, 1);
  for (std::size_t i = 1; i < hitAt.size(); ++i) {
    EXPECT_NEAR(hitAt[i] - hitAt[i - 1], 25, 1) << "hit " << i;
  }
  // A target gone between two hits ends the routine.
  striker.target = nullptr;
  Seconds(1.1f);
  striker.target = leader;
  Seconds(1.1f);
  EXPECT_EQ(victim.health, 7) << "no hit without a new contact";
}

TEST_F(EnemyHouseTest, LeadersDeathInAFightFailsOneSecondLaterAndOnlyOnce) {
  leader->GetComponent<FightScript>()->health = 1;
  game->state = GameManager::State::PLAYING;
  EnterHouse();
  int died = -1;
  for (int step = 0; step < 300 && died < 0; ++step) {
    Steps(1);
    if (LeaderDown()) died = step;
  }
  ASSERT_GE(died, 0) << "the defenders never killed the leader";
  EXPECT_EQ(fails, 0);
  Seconds(0.9f);
  EXPECT_EQ(fails, 0);
  Seconds(0.2f);
  EXPECT_EQ(fails, 1);
  EXPECT_EQ(game->state, GameManager::State::FAILED);
  RaiseFailUnlessFailed();
  Seconds(2);
  EXPECT_EQ(fails, 1) << "no Fail while the state is FAILED";
}

TEST_F(EnemyHouseTest, ALastDefenderStruckTwiceInOneFrameDiesOnceAndTheHouseStaysWon) {
  CollectSoldiers(2.1f);
  auto& soldier = *army->soldiersInFollow[0]->GetComponent<FightScript>();
  EnterHouse();
  ASSERT_EQ(soldier.enemyHouse.get(), house);
  for (std::size_t i = 0; i + 1 < defenders.size(); ++i)
    soldier.DecreaseHealth(defenders[i].get(), 1);
  Steps(1);
  ASSERT_EQ(house->enemySoldiers.size(), 1u);
  ObjectRef last = defenders.back();
  soldier.DecreaseHealth(last.get(), 1);
  ASSERT_TRUE(house->isWon);
  // The leader's sword lands in the same frame; a sword hit goes through the defender's own fight
  // script, which still names its house.
  last->GetComponent<FightScript>()->DecreaseTargetHealthBySword(last.get(), 1);
  Steps(1);
  EXPECT_FALSE(last);
  EXPECT_TRUE(house->isWon);
  EXPECT_EQ(house->gameObject()->tag(), "EmptyEnemyHouse") << "a won house is hacked, not entered";
}

TEST_F(EnemyHouseTest, TheLeaderWhoseHouseFallsEmptyFightsOnAtTheNextHouse) {
  auto& leaderFight = *leader->GetComponent<FightScript>();
  engine::GameObject* copy =
      engine::Instantiate(house->gameObject(), engine::Vec3(20, 0, 13),
                          house->transform().rotation(), house->transform().parent());
  auto& next = *copy->GetComponent<EnemyHouseScript>();
  next.player = leader;
  leader->GetComponent<PlayerMovement>()->enemyhouses = {house->gameObject(), copy};
  leaderFight.enemyHouse = house;
  house->enemySoldiers.clear();
  // His last defender gone: before, this ended the won house's fight again and again until the
  // stack ran out.
  leaderFight.GetReadyToFight(house->inFightSoldiers, house->enemySoldiers);
  EXPECT_TRUE(house->isWon);
  EXPECT_EQ(leaderFight.enemyHouse.get(), &next);
  EXPECT_FALSE(next.isWon);
}

TEST_F(EnemyHouseTest, TheBuildingNeedsTwentyFiveHitsAndThrowsItsStonesAtEach) {
  CollectSoldiers(2.1f);
  auto& hacker = *army->soldiersInFollow[0]->GetComponent<FightScript>();
  house->isWon = true;
  house->gameObject()->setTag("EmptyEnemyHouse");
  leader->GetComponent<PlayerMovement>()->enemyhouses.push_back(house->gameObject());
  auto thrownStones = [] {
    int n = 0;
    for (engine::GameObject* s : engine::GameObject::FindGameObjectsWithTag("Stone")) {
      n += s->transform().parent() && s->transform().parent()->gameObject().name() != "Enemy House";
    }
    return n;
  };
  int before = thrownStones();
  ObjectRef houseObject = house->gameObject();
  for (int hit = 1; hit <= 24; ++hit) hacker.DecreaseBuildingHealth(houseObject.get());
  Steps(1);
  EXPECT_EQ(house->health, 1);
  EXPECT_TRUE(house->isShaking);
  EXPECT_EQ(thrownStones() - before, 24 * 2) << "two stones thrown per hit";
  EXPECT_TRUE(houseObject);
  hacker.DecreaseBuildingHealth(houseObject.get());
  Steps(1);
  EXPECT_FALSE(houseObject) << "destroyed at the 25th hit";
  EXPECT_TRUE(leader->GetComponent<PlayerMovement>()->enemyhouses.empty());
  auto& seizer = *leader->GetComponent<TileSeizer>();
  ObjectRef wreckage = seizer.wreckage;
  EXPECT_TRUE(wreckage);
  Seconds(0.6f);
  EXPECT_FALSE(wreckage) << "the wreckage goes after half a second";
}

}  // namespace
