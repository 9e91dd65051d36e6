// Friendly houses in a level: soldiers made every 2 s up to five, and the hand-over to the army
// in rows of three behind the leader.
#include "game/HouseScript.h"

#include "game/FollowedMatrix.h"
#include "game/Labels.h"
#include "game/SoldierMovement.h"
#include "src/game/GameplayFixture.h"

namespace {

using gameplay_test::GameplayTest;

class HouseScriptTest : public GameplayTest {
 protected:
  void SetUp() override {
    LoadLevel(1);
    house = &Get<HouseScript>("House");
    army = leader->GetComponent<FollowedMatrix>();
  }
  std::string Label() const { return Labels::Text(house->soldierNumText.get()); }
  // The leader walks into the house's volume and out again.
  void VisitHouse() {
    engine::Vec3 start = leader->transform().position();
    Teleport(*leader, house->transform().position());
    Steps(2);
    Teleport(*leader, start);
    Steps(2);
  }

  HouseScript* house = nullptr;
  FollowedMatrix* army = nullptr;
};

TEST_F(HouseScriptTest, FiveSoldiersWaitAndTheLabelReadsFiveOfFive) {
  EXPECT_EQ(Label(), "0/5");
  Seconds(1.9f);
  EXPECT_EQ(house->currentSoldierNum, 0);
  Seconds(0.2f);
  EXPECT_EQ(house->currentSoldierNum, 1);
  EXPECT_EQ(Label(), "1/5");
  // A wait resumes on the first frame past its end, so each later soldier may slip a frame.
  Seconds(8.2f);
  EXPECT_EQ(house->currentSoldierNum, 5);
  EXPECT_EQ(Label(), "5/5");
  Seconds(6);
  EXPECT_EQ(house->currentSoldierNum, 5) << "generation pauses at five";
  EXPECT_EQ(house->soldiers.size(), 5u);
  for (std::size_t k = 0; k < house->soldiers.size(); ++k) {
    auto* soldier = house->soldiers[k]->GetComponent<SoldierMovement>();
    EXPECT_EQ(soldier->target.get(), house->exitSoldierPoses[k].get()) << "waiting spot " << k;
    EXPECT_FALSE(soldier->canFollowPlayer);
  }
}

TEST_F(HouseScriptTest, HandOverBuildsRowsOfThreeInReversedSlotOrder) {
  Seconds(8.1f);
  ASSERT_EQ(house->currentSoldierNum, 4);
  ObjectList waiting = house->soldiers;
  VisitHouse();

  EXPECT_EQ(Label(), "0/5");
  EXPECT_TRUE(house->soldiers.empty());
  ASSERT_EQ(army->soldiersInFollow.size(), 4u);
  EXPECT_EQ(army->allSoldiers.size(), 4u);
  ASSERT_EQ(army->matrixPos.size(), 4u);
  // Slots behind the leader: a row of three at -2, 0, +2 across, then one at -2.
  const float across[] = {-2, 0, 2, -2};
  const float back[] = {3, 3, 3, 5};
  for (std::size_t i = 0; i < 4; ++i) {
    engine::Vec3 local = army->matrixPos[i]->transform().localPosition();
    engine::Vec3 inRoot = army->posesGroup->transform().InverseTransformPoint(
        army->matrixPos[i]->transform().position());
    EXPECT_NEAR(inRoot.x, across[i], 1e-4) << "slot " << i << " local " << local.x;
    EXPECT_NEAR(inRoot.z, back[i], 1e-4) << "slot " << i;
  }
  for (std::size_t k = 0; k < 4; ++k) {
    auto* soldier = waiting[k]->GetComponent<SoldierMovement>();
    EXPECT_TRUE(soldier->canFollowPlayer);
    EXPECT_EQ(soldier->target.get(), army->matrixPos[3 - k].get()) << "soldier " << k;
  }

  Seconds(2.1f);
  EXPECT_EQ(house->currentSoldierNum, 1) << "the count starts again from 1";
}

}  // namespace
