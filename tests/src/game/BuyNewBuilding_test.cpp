// A building pad in a level: the stones it takes step by step, its label, and the house it raises.
#include "game/BuyNewBuilding.h"

#include <string>
#include <vector>

#include "game/HouseScript.h"
#include "game/Labels.h"
#include "game/StackStones.h"
#include "src/game/GameplayFixture.h"

namespace {

using gameplay_test::GameplayTest;

// Puts the leader, who carries 100 stones, and one building pad into level 3. The tests move him
// on and off the pad and follow the payment through his stone count and the price label.
class BuyNewBuildingTest : public GameplayTest {
 protected:
  void SetUp() override {
    LoadLevel(3);
    pad = &Get<BuyNewBuilding>("Pad");
    stack = leader->GetComponent<StackStones>();
    Steps(1);
  }
  std::string Price() const { return Labels::Text(pad->priceTex.get()); }
  // Stands on the pad until the stone count stops changing; the label after each step taken.
  std::vector<std::string> StandOnPad(int maxSteps) {
    Teleport(*leader, pad->transform().position());
    std::vector<std::string> labels;
    int stones = stack->GetStonesNum();
    for (int step = 0; step < maxSteps; ++step) {
      Steps(1);
      // A label is kept only when the stone count changed, so the list has one entry for each
      // payment.
      if (stack->GetStonesNum() != stones) labels.push_back(Price());
      stones = stack->GetStonesNum();
    }
    return labels;
  }

  BuyNewBuilding* pad = nullptr;
  StackStones* stack = nullptr;
};

TEST_F(BuyNewBuildingTest, PriceTwentyCompletesAtTheFiftyFirstStep) {
  ASSERT_EQ(pad->price, 20);
  EXPECT_EQ(Price(), "X20");
  ASSERT_EQ(stack->GetStonesNum(), 100);
  std::vector<std::string> labels = StandOnPad(150);

  // Each payment fills 0.02 of the price, 0.4 of 20, and the label rounds down what is left: 19.6
  // and 19.2 show X19, then 18.8, 18.4 and 18.0 show X18.
  const std::vector<std::string> first = {"X19", "X19", "X18", "X18", "X18", "X17",
                                          "X17", "X16", "X16", "X16", "X15"};
  ASSERT_GE(labels.size(), first.size());
  EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + 11), first);
  EXPECT_EQ(labels.size(), 51u) << "fifty additions of 0.02f stay just below 1";
  // One stone goes with each payment, so the house costs 51 stones, not the 20 on the label.
  EXPECT_EQ(stack->GetStonesNum(), 100 - 51);
  EXPECT_TRUE(pad->bought());
  EXPECT_TRUE(pad->building->activeInHierarchy());
  EXPECT_FALSE(pad->wreckage->activeSelf());
  EXPECT_FALSE(pad->canvas->activeSelf());

  // A bought pad ignores the leader.
  Teleport(*leader, engine::Vec3(0));
  Steps(2);
  EXPECT_TRUE(StandOnPad(20).empty());
  EXPECT_EQ(stack->GetStonesNum(), 49);
}

TEST_F(BuyNewBuildingTest, LeavingStopsThePaymentAndComingBackResumes) {
  std::vector<std::string> labels = StandOnPad(10);
  int paid = 100 - stack->GetStonesNum();
  ASSERT_GT(paid, 0);
  Teleport(*leader, engine::Vec3(0));
  // One step lets the pad notice that he left before the count is taken for comparison.
  Steps(1);
  int left = stack->GetStonesNum();
  Steps(20);
  EXPECT_EQ(stack->GetStonesNum(), left) << "no payment off the pad";
  StandOnPad(150);
  // 51 in total, as in a visit without a break: a fill that started again would cost more.
  EXPECT_EQ(100 - stack->GetStonesNum(), 51) << "the fill reached so far stays";
  EXPECT_TRUE(pad->bought());
}

}  // namespace
