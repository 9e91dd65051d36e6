// Fighters and the sea in the fixture level of the golden battle (a 5 x 5 island, a friendly
// house at the left of the start, an enemy house of three defenders at the far side): whoever is
// over the sea falls and is gone from every list, a house that loses its last defender to the
// sea is won, and no soldier ever stands on the water.
#include "engine/physics/Rigidbody.h"
#include "game/EnemyHouseScript.h"
#include "game/FightScript.h"
#include "game/FollowedMatrix.h"
#include "game/HouseScript.h"
#include "game/PlayerMovement.h"
#include "game/SoldierMovement.h"
#include "src/game/GameplayFixture.h"

namespace {

using engine::Vec3;
using gameplay_test::GameplayTest;

const Vec3 kSea(16, 0.2f, 8);  // two tiles off the island's right edge

class DrowningTest : public GameplayTest {
 protected:
  void SetUp() override {
    LoadLevel(5);
    game->state = GameManager::State::PLAYING;
    house = &Get<EnemyHouseScript>("Enemy House");
    army = leader->GetComponent<FollowedMatrix>();
    leader->GetComponent<FightScript>()->sword = nullptr;  // his sword would end these fights
    Steps(1);
  }
  // The five soldiers made in the first ten seconds join the army.
  void Gather() {
    Seconds(10.1f);
    Teleport(*leader, Get<HouseScript>("House").transform().position());
    Steps(2);
    Teleport(*leader, Vec3(0));
    Seconds(1);
    ASSERT_EQ(army->soldiersInFollow.size(), 5u);
  }
  // The leader walks in at the door and the defenders come out.
  void Storm(float seconds = 1) {
    Teleport(*leader, house->transform().position() - Vec3(0, 0, 2.8f));
    Seconds(seconds);
    ASSERT_TRUE(house->isFighting);
  }
  // Drops a fighter into the sea and waits until the sea has taken it.
  bool Drown(engine::GameObject& fighter) {
    engine::Ref<engine::GameObject> ref = &fighter;
    Teleport(fighter, kSea);
    for (int step = 0; step < 200 && ref; ++step) Steps(1);
    return !ref;
  }

  EnemyHouseScript* house = nullptr;
  FollowedMatrix* army = nullptr;
};

// A defender in the sea cannot walk back up to its target: it sinks and leaves its house's list,
// its loot with it. The last one gone wins the house, whether or not a fight is on (after the
// leader's death there is none), so it can always be hacked down.
TEST_F(DrowningTest, DrownedDefendersLeaveTheirHouseAndTheLastOneWinsIt) {
  for (bool fightOn : {true, false}) {
    SCOPED_TRACE(fightOn ? "during the fight" : "with no fight on");
    if (!fightOn) {
      engine::Destroy(level);
      Steps(1);
      SetUp();
    }
    Storm();
    if (!fightOn) house->isFighting = false;
    const auto coins = engine::GameObject::FindGameObjectsWithTag("Coin").size();
    ObjectList defenders = house->enemySoldiers;
    for (std::size_t i = 0; i < defenders.size(); ++i) {
      ASSERT_TRUE(Drown(*defenders[i])) << "defender " << i << " stayed up";
      EXPECT_EQ(house->enemySoldiers.size(), defenders.size() - i - 1);
    }
    EXPECT_EQ(engine::GameObject::FindGameObjectsWithTag("Coin").size(), coins);
    EXPECT_TRUE(house->isWon);
    EXPECT_EQ(house->gameObject()->tag(), Tags::EMPTY_ENEMY_HOUSE);
    EXPECT_FALSE(leader->GetComponent<PlayerMovement>()->isInFight);
  }
}

// A soldier shoved into the sea mid-fight is gone from the army and the fight; the others fight on.
TEST_F(DrowningTest, ADrownedSoldierLeavesTheArmyAndTheFight) {
  Gather();
  for (const ObjectRef& d : house->enemySoldiers) d->GetComponent<FightScript>()->hitPower = 0;
  Storm(0.1f);
  engine::GameObject* soldier = army->allSoldiers.front().get();
  ASSERT_TRUE(Gameplay::Contains(house->inFightSoldiers, soldier));
  ASSERT_TRUE(Drown(*soldier));
  EXPECT_EQ(army->allSoldiers.size(), 4u);
  EXPECT_EQ(house->inFightSoldiers.size(), 5u) << "four soldiers and the leader";
  EXPECT_TRUE(house->isFighting);
}

// The army follows with its slots over the sea: the soldiers wait on the shore, none walks
// out onto the water; they come back into line once the slots are over ground again.
TEST_F(DrowningTest, SoldiersWaitOnTheShoreWhenTheirSlotsAreOverTheSea) {
  Gather();
  // At the right edge, facing the island: the formation lies behind him, over the sea.
  Teleport(*leader, Vec3(8.5f, 0, 8));
  leader->transform().setEulerAngles(Vec3(0, -90, 0));
  Steps(1);
  army->FormUp();
  for (int step = 0; step < 150; ++step) {
    Steps(1);
    for (const ObjectRef& s : army->allSoldiers) {
      ASSERT_TRUE(s) << "a soldier was lost at step " << step;
      Vec3 p = s->transform().position();
      ASSERT_TRUE(Gameplay::OverGround(p)) << "a soldier over the sea at x " << p.x;
      ASSERT_GT(p.y, -0.2f);
    }
  }
  Teleport(*leader, Vec3(0, 0, 8));
  leader->transform().setEulerAngles(Vec3(0, 0, 0));
  Seconds(3);
  for (const ObjectRef& s : army->allSoldiers) {
    auto* movement = s->GetComponent<SoldierMovement>();
    EXPECT_LT(glm::distance(s->transform().position(), movement->target->transform().position()),
              0.5f);
  }
}

// One shoved to just past the shore, his centre over the water and his round foot still on the
// rim, falls in at once: his strong drag would otherwise hold him up there for seconds, seen
// standing on the sea.
TEST_F(DrowningTest, OneLeftOnTheRimFallsInsteadOfStandingOnTheWater) {
  Gather();
  for (engine::Ref<engine::GameObject> fighter : {army->allSoldiers.front(), ObjectRef(leader)}) {
    SCOPED_TRACE(fighter->name());
    Teleport(*fighter, Vec3(10.15f, 0.02f, fighter == leader ? 0.0f : 8.0f));  // the edge: x 10
    Seconds(1);
    ASSERT_TRUE(fighter) << "drowned already";
    EXPECT_LT(fighter->transform().position().y, -1);
  }
}

// After a capture the army follows the leader again, also when the finger never left the
// joystick through the fight (no fresh press).
TEST_F(DrowningTest, AfterACaptureTheArmyFollowsAFingerThatHeldOn) {
  leader->GetComponent<FightScript>()->sword = nullptr;
  Gather();
  auto& movement = *leader->GetComponent<PlayerMovement>();
  movement.mouseIsDown = true;
  Storm();
  engine::Ref<engine::GameObject> building = house->gameObject();
  for (int step = 0; step < 30 * 50 && building; ++step) Steps(1);
  ASSERT_FALSE(building) << "the house was never taken";
  Steps(2);
  EXPECT_FALSE(movement.followAfterFight);
  EXPECT_EQ(army->soldiersInFollow.size(), army->allSoldiers.size());
  for (const ObjectRef& s : army->allSoldiers) {
    auto* target = s->GetComponent<SoldierMovement>()->target.get();
    ASSERT_TRUE(target);
    EXPECT_EQ(target->tag(), Tags::SOLDIER_POS);
  }
}

}  // namespace
