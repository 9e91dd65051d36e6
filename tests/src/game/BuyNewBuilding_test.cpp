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

  // A fresh level whose pad asks for this price.
  void SetPrice(int price) {
    engine::Destroy(level);
    Steps(1);
    LoadLevel(3);
    pad = &Get<BuyNewBuilding>("Pad");
    stack = leader->GetComponent<StackStones>();
    Labels::SetText(pad->priceTex.get(), std::to_string(price));
    Steps(1);
    stack->AtStart();  // stones enough for the dearest
    ASSERT_EQ(pad->price, price);
  }
  float Fill() const { return Labels::Fill(pad->greenBorder.get()); }

  BuyNewBuilding* pad = nullptr;
  StackStones* stack = nullptr;
};

// The price shown is the price paid: the label counts down every stone taken, and the ring
// fills in fifty steps of 0.02 s whatever the price (a cheap pad takes no stone in some steps,
// a dear one several in each).
TEST_F(BuyNewBuildingTest, AWholePurchaseTakesThePriceShownInFiftySteps) {
  for (int price : {20, 10, 80, 137}) {
    SetPrice(price);
    const int before = stack->GetStonesNum();
    Teleport(*leader, pad->transform().position());
    int steps = 0;
    int firstStep = -1;
    while (!pad->bought() && steps < 200) {
      Steps(1);
      ++steps;
      int taken = before - stack->GetStonesNum();
      if (taken > 0 && firstStep < 0) firstStep = steps;
      ASSERT_EQ(Price(), "X" + std::to_string(price - taken)) << "price " << price;
      EXPECT_NEAR(Fill(), static_cast<float>(taken) / price, 1.0f / price + 1e-4f);
    }
    EXPECT_EQ(before - stack->GetStonesNum(), price);
    EXPECT_NEAR(steps - firstStep + 1, 50, 1) << "price " << price;
    EXPECT_TRUE(pad->building->activeInHierarchy());
    EXPECT_FALSE(pad->wreckage->activeSelf());
    EXPECT_FALSE(pad->canvas->activeSelf());
  }
  // A bought pad ignores the leader.
  const int left = stack->GetStonesNum();
  Teleport(*leader, engine::Vec3(0));
  Steps(2);
  EXPECT_TRUE(StandOnPad(20).empty());
  EXPECT_EQ(stack->GetStonesNum(), left);
}

// Too few stones: he pays what he has, the ring shows that share, and the purchase waits.
TEST_F(BuyNewBuildingTest, TooFewStonesPayTheirShareAndTheRingShowsIt) {
  stack->RemoveGPStone(stack->GetStonesNum() - 7);
  StandOnPad(150);
  EXPECT_EQ(stack->GetStonesNum(), 0);
  EXPECT_EQ(Price(), "X13");
  EXPECT_NEAR(Fill(), 7.0f / 20, 1.0f / 20) << "at most a stone's share behind what was paid";
  EXPECT_FALSE(pad->bought());
}

TEST_F(BuyNewBuildingTest, LeavingStopsThePaymentAndComingBackResumes) {
  std::vector<std::string> labels = StandOnPad(10);
  int paid = 100 - stack->GetStonesNum();
  ASSERT_GT(paid, 0);
  Teleport(*leader, engine::Vec3(0));
  Steps(1);
  int left = stack->GetStonesNum();
  Steps(20);
  EXPECT_EQ(stack->GetStonesNum(), left) << "no payment off the pad";
  StandOnPad(150);
  EXPECT_EQ(100 - stack->GetStonesNum(), 20) << "the fill reached so far stays";
  EXPECT_TRUE(pad->bought());
}

}  // namespace
