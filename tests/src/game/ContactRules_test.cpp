// Contacts that must leave a fighter alone: a soldier touching a defender it is not paired with,
// a building touched while another strike target is set, and a returned house entered while
// the leader's current house has no defenders left.
#include <utility>
#include <vector>

#include "game/EnemyHouseScript.h"
#include "game/FightScript.h"
#include "game/HouseScript.h"
#include "game/PlayerMovement.h"
#include "game/SoldierCollisions.h"
#include "game/SoldierMovement.h"
#include "src/game/GameplayFixture.h"

namespace {

using gameplay_test::GameplayTest;

// Level 2: the leader, a friendly house and an enemy house of five defenders with health 1.
class ContactRulesTest : public GameplayTest {
 protected:
  void SetUp() override {
    LoadLevel(2);
    house = &Get<EnemyHouseScript>("Enemy House");
    defenders = house->enemySoldiers;
    Seconds(2.1f);  // one soldier waits at the friendly house
    HouseScript& friendly = Get<HouseScript>("House");
    ASSERT_EQ(friendly.soldiers.size(), 1u);
    soldier = friendly.soldiers[0].get();
  }
  // Brings a defender out of the house, standing idle outside any fight.
  engine::GameObject& Outside(std::size_t k, const engine::Vec3& at) {
    engine::GameObject& defender = *defenders[k];
    defender.SetActive(true);
    Teleport(defender, at);
    return defender;
  }
  // Holds a body at a point for some steps, so the contact lasts.
  void Hold(engine::GameObject& object, const engine::Vec3& at, int steps) {
    for (int i = 0; i < steps; ++i) {
      Teleport(object, at);
      Steps(1);
    }
  }
  // The house as won and emptied, its building open to hits.
  void WinHouse() {
    house->isWon = true;
    house->gameObject()->setTag(Tags::EMPTY_ENEMY_HOUSE);
    leader->GetComponent<PlayerMovement>()->enemyhouses.emplace_back(house->gameObject());
  }
  // A point against the building's solid walls, on its exit side.
  engine::Vec3 AtWall() const { return house->transform().position() - engine::Vec3(0, 0, 1.5f); }

  EnemyHouseScript* house = nullptr;
  ObjectList defenders;
  engine::GameObject* soldier = nullptr;
};

TEST_F(ContactRulesTest, ASoldierIgnoresADefenderItIsNotPairedWith) {
  auto& movement = *soldier->GetComponent<SoldierMovement>();
  auto& fight = *soldier->GetComponent<FightScript>();
  auto& contacts = *soldier->GetComponent<SoldierCollisions>();
  engine::Vec3 here = soldier->transform().position();
  engine::GameObject& paired = Outside(0, here + engine::Vec3(6, 0, 0));
  engine::GameObject& stranger = Outside(1, here + engine::Vec3(0, 0, 6));
  Steps(1);
  movement.target = &paired;

  Hold(stranger, soldier->transform().position(), 10);
  EXPECT_EQ(contacts.target.get(), nullptr);
  EXPECT_EQ(fight.target.get(), nullptr);
  EXPECT_EQ(movement.target.get(), &paired) << "the pairing stays";
  Seconds(0.6f);
  EXPECT_EQ(stranger.GetComponent<FightScript>()->health, 1) << "no strike at the stranger";

  // The same touch by its own defender engages it.
  Teleport(stranger, here + engine::Vec3(0, 0, 6));
  Hold(paired, soldier->transform().position(), 3);
  EXPECT_EQ(contacts.target.get(), &paired);
  EXPECT_EQ(fight.target.get(), &paired);
  Seconds(0.6f);
  EXPECT_EQ(paired.GetComponent<FightScript>()->health, 0) << "struck after half a second";
}

TEST_F(ContactRulesTest, TheLeaderHacksAWonBuildingOnlyWithoutAnotherStrikeTarget) {
  Steps(1);
  WinHouse();
  auto& fight = *leader->GetComponent<FightScript>();
  auto& movement = *leader->GetComponent<PlayerMovement>();
  engine::GameObject& other = Outside(0, engine::Vec3(-8, 0, 4));
  fight.target = &other;

  Hold(*leader, AtWall(), 5);
  EXPECT_EQ(fight.target.get(), &other);
  EXPECT_FALSE(movement.destroyableBuilding);
  EXPECT_FALSE(fight.isSwording);

  // Still touching once the other target is gone: the next contact step starts the hacking.
  fight.target = nullptr;
  Hold(*leader, AtWall(), 2);
  EXPECT_EQ(fight.target.get(), house->gameObject());
  EXPECT_EQ(movement.destroyableBuilding.get(), house->middlePoint.get());
  EXPECT_TRUE(fight.isSwording);
}

TEST_F(ContactRulesTest, ASoldierHacksAWonBuildingOnlyWithoutAnotherStrikeTarget) {
  Steps(1);
  WinHouse();
  // Without a steering target the soldier stays where it is put, against the wall.
  soldier->GetComponent<SoldierMovement>()->target = nullptr;
  auto& fight = *soldier->GetComponent<FightScript>();
  engine::GameObject& other = Outside(0, engine::Vec3(-8, 0, 4));
  fight.target = &other;

  Hold(*soldier, AtWall(), 5);
  Seconds(0.6f);
  EXPECT_EQ(fight.target.get(), &other);
  EXPECT_EQ(house->health, house->maxHealth) << "no hit on the building";

  // A soldier starts on a new touch only: away and back again.
  fight.target = nullptr;
  Hold(*soldier, AtWall() - engine::Vec3(0, 0, 4), 3);
  Hold(*soldier, AtWall(), 2);
  EXPECT_EQ(fight.target.get(), house->gameObject());
  Seconds(0.6f);
  EXPECT_EQ(house->health, house->maxHealth - 1);
}

// Physics never pairs the triggers, nor reports the collisions, of layers without a rule for
// each other: the level's objects must sit on layers that keep every pair with a contact rule.
TEST_F(ContactRulesTest, ContactsAreReportedForEveryPairWithARule) {
  auto meet = [](const engine::GameObject* a, const engine::GameObject* b) {
    return !engine::Physics::GetIgnoreLayerTriggers(a->layer(), b->layer());
  };
  engine::GameObject* defender = defenders[0].get();
  engine::GameObject* sword = &Child("Player/Hips/Arm.R/Sword");
  engine::GameObject* sea = &Child("Sea");
  engine::GameObject* followRange = &Child("Follow Range");
  engine::GameObject* enemyHouse = house->gameObject();
  engine::GameObject* friendlyHouse = Get<HouseScript>("House").gameObject();
  using Pair = std::pair<engine::GameObject*, engine::GameObject*>;
  for (auto [a, b] :
       {Pair{soldier, defender}, Pair{leader, defender}, Pair{sword, defender},
        Pair{sword, enemyHouse}, Pair{leader, enemyHouse}, Pair{leader, friendlyHouse},
        Pair{sea, leader}, Pair{sea, soldier}, Pair{sea, defender}, Pair{followRange, defender}}) {
    EXPECT_TRUE(meet(a, b)) << a->name() << " / " << b->name();
  }
  // The crowd without a rule: one side among itself, and the leader with his soldiers.
  EXPECT_FALSE(meet(soldier, soldier));
  EXPECT_FALSE(meet(defender, defenders[1].get()));
  EXPECT_FALSE(meet(leader, soldier));
  EXPECT_FALSE(meet(followRange, soldier));

  auto reported = [](const engine::GameObject* a, const engine::GameObject* b) {
    return !engine::Physics::GetIgnoreLayerCollisionReports(a->layer(), b->layer());
  };
  ASSERT_FALSE(house->stones.empty());
  engine::GameObject* stone = house->stones.front().get();
  for (auto [a, b] : {Pair{leader, stone}, Pair{leader, enemyHouse}, Pair{soldier, enemyHouse}}) {
    EXPECT_TRUE(reported(a, b)) << a->name() << " / " << b->name();
  }
}

// Level 6: two enemy houses of two defenders each. The leader fought at house A and left the
// fight; house B's defenders have all gone home. The parameter: A's defenders are all dead.
class ReturnedHouseTest : public GameplayTest, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    LoadLevel(6);
    std::vector<EnemyHouseScript*> houses = Every<EnemyHouseScript>();
    ASSERT_EQ(houses.size(), 2u);
    a = houses[0];
    b = houses[1];
    // The leader's sword would cut down the defenders these cases count.
    leader->GetComponent<FightScript>()->sword = nullptr;
    Steps(1);
    InFrontOf(*a);
    Seconds(0.2f);
    auto& movement = *leader->GetComponent<PlayerMovement>();
    ASSERT_EQ(leader->GetComponent<FightScript>()->enemyHouse.get(), a);
    a->isFighting = false;
    movement.isInFight = false;
    movement.target = nullptr;
    if (GetParam()) {
      for (const ObjectRef& d : a->enemySoldiers) engine::Destroy(d.get());
      a->enemySoldiers.clear();
    }
    b->gameObject()->setTag(Tags::RETURNED_ENEMY_HOUSE);
    Teleport(*leader, engine::Vec3(0));
    Steps(2);
  }
  static int Outside(const EnemyHouseScript& house) {
    int n = 0;
    for (const ObjectRef& d : house.enemySoldiers) n += d && d->activeSelf();
    return n;
  }
  void InFrontOf(const EnemyHouseScript& house) {
    Teleport(*leader, house.transform().position() - engine::Vec3(0, 0, 2.8f));
    Steps(1);
  }

  EnemyHouseScript* a = nullptr;
  EnemyHouseScript* b = nullptr;
};

TEST_P(ReturnedHouseTest, EnteringRestartsAFightWhereverDefendersAreLeft) {
  const bool emptied = GetParam();
  auto& movement = *leader->GetComponent<PlayerMovement>();
  ObjectRef firstOfA = emptied ? ObjectRef() : a->enemySoldiers.front();
  InFrontOf(*b);
  Seconds(1);
  if (emptied) {
    // Nothing left to go back to at A: B becomes his fight, or its defenders would stay inside
    // for good.
    EXPECT_EQ(leader->GetComponent<FightScript>()->enemyHouse.get(), b);
    EXPECT_TRUE(movement.isInFight);
    EXPECT_TRUE(b->isFighting);
    EXPECT_EQ(Outside(*b), 2) << "its defenders come out";
    EXPECT_FALSE(a->isWon) << "the current house is not ended by the entry";
    EXPECT_EQ(a->gameObject()->tag(), Tags::UNTAGGED);
  } else {
    EXPECT_EQ(movement.target.get(), firstOfA.get());
    EXPECT_TRUE(movement.isInFight);
    EXPECT_TRUE(b->isFighting);
    EXPECT_EQ(Outside(*b), 2);
  }
  EXPECT_EQ(b->gameObject()->tag(), Tags::RETURNED_ENEMY_HOUSE) << "the entry keeps the tag";
}

INSTANTIATE_TEST_SUITE_P(CurrentHouse, ReturnedHouseTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "NoDefendersLeft" : "DefendersLeft";
                         });

}  // namespace
