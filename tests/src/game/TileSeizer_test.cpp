// Seizing the ground of fallen enemy houses: each fallen house gets its own new friendly house
// and its own wreckage, which goes half a second after its own fall.
#include "game/TileSeizer.h"

#include <vector>

#include "game/EnemyHouseScript.h"
#include "game/FightScript.h"
#include "game/HouseScript.h"
#include "game/PlayerMovement.h"
#include "src/game/GameplayFixture.h"

namespace {

using gameplay_test::GameplayTest;

class TileSeizerTest : public GameplayTest {
 protected:
  void SetUp() override {
    LoadLevel(6);
    houses = Every<EnemyHouseScript>();
    ASSERT_EQ(houses.size(), 2u);
    Steps(1);
    // Both houses won and one hit from falling.
    for (EnemyHouseScript* house : houses) {
      house->isWon = true;
      house->gameObject()->setTag(Tags::EMPTY_ENEMY_HOUSE);
      house->health = 1;
      leader->GetComponent<PlayerMovement>()->enemyhouses.emplace_back(house->gameObject());
    }
  }
  // The last hit on a house; returns the wreckage put on its ground.
  ObjectRef Fell(EnemyHouseScript& house) {
    leader->GetComponent<FightScript>()->DecreaseBuildingHealth(house.gameObject());
    return leader->GetComponent<TileSeizer>()->wreckage;
  }
  static std::vector<engine::GameObject*> FriendlyHouses() {
    return engine::GameObject::FindGameObjectsWithTag(Tags::HOUSE);
  }

  std::vector<EnemyHouseScript*> houses;
};

TEST_F(TileSeizerTest, TwoHousesFallingWithinHalfASecondEachGetTheirOwnHouseAndWreckage) {
  const std::size_t friendlyBefore = FriendlyHouses().size();
  const engine::Vec3 groundA = houses[0]->transform().position();
  const engine::Vec3 groundB = houses[1]->transform().position();

  ObjectRef wreckA = Fell(*houses[0]);
  Seconds(0.3f);
  ObjectRef wreckB = Fell(*houses[1]);
  ASSERT_TRUE(wreckA);
  ASSERT_TRUE(wreckB);
  EXPECT_NE(wreckA.get(), wreckB.get());
  EXPECT_NEAR(wreckB->transform().position().x, groundB.x, 1e-4);

  Seconds(0.1f);  // 0.4 s after the first fall
  EXPECT_TRUE(wreckA) << "the first wreckage stands its half second";
  Seconds(0.2f);  // 0.6 s after the first, 0.3 s after the second
  EXPECT_FALSE(wreckA) << "the first wreckage goes after its half second";
  EXPECT_TRUE(wreckB) << "the second wreckage is not taken by the first seize";
  Seconds(0.3f);
  EXPECT_FALSE(wreckB) << "the second wreckage goes after its own half second";
  EXPECT_FALSE(leader->GetComponent<TileSeizer>()->wreckage);

  // One new friendly house on each seized ground, facing the fallen house's exit.
  std::vector<engine::GameObject*> raised;
  for (engine::GameObject* house : FriendlyHouses()) {
    engine::Vec3 p = house->transform().position();
    // A raised house shakes sideways by up to 0.0625.
    bool onSeized = glm::distance(p, groundA) < 0.1f || glm::distance(p, groundB) < 0.1f;
    if (onSeized) raised.push_back(house);
  }
  EXPECT_EQ(FriendlyHouses().size(), friendlyBefore + 2);
  ASSERT_EQ(raised.size(), 2u);
  EXPECT_GT(glm::distance(raised[0]->transform().position(), raised[1]->transform().position()),
            1.0f)
      << "not both on the same ground";
  for (engine::GameObject* house : raised) {
    EXPECT_EQ(house->GetComponent<HouseScript>()->soldierExitPos, SoldierExitPos::Down);
  }
}

// A house his soldiers take while the leader lies dead (his second chance pending) rises as a
// friendly one all the same, and its wreckage goes: an inactive leader runs no routines.
TEST_F(TileSeizerTest, AHouseTakenWhileTheLeaderLiesDeadStillRisesAsAFriendlyOne) {
  const std::size_t friendlyBefore = FriendlyHouses().size();
  leader->SetActive(false);
  houses[0]->Destroy();
  ObjectRef wreck = leader->GetComponent<TileSeizer>()->wreckage;
  ASSERT_TRUE(wreck);
  Seconds(0.6f);
  EXPECT_FALSE(wreck) << "the wreckage goes after its half second";
  EXPECT_EQ(FriendlyHouses().size(), friendlyBefore + 1);
}

}  // namespace
