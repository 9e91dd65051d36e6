// Loot and the leader's stone stack in a level: the pause before loot can be taken, counting on
// the solid collision only, and the layers of the stack.
#include "game/CoinMovement.h"

#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "game/Labels.h"
#include "game/ResourcesManager.h"
#include "game/StackStones.h"
#include "src/game/GameplayFixture.h"

namespace {

using gameplay_test::GameplayTest;

class LootTest : public GameplayTest {
 protected:
  void SetUp() override {
    LoadLevel(3);
    stack = leader->GetComponent<StackStones>();
    resources = leader->GetComponent<ResourcesManager>();
    Steps(1);
  }
  // A stone released beside the leader, bursting away from a point beside it.
  engine::Ref<CoinMovement> ReleaseStone() {
    engine::Vec3 at = leader->transform().position() + engine::Vec3(1.5f, 0.5f, 0);
    engine::GameObject* stone =
        engine::Instantiate(engine::Assets::LoadTemplate("Templates/Stone"), at,
                            engine::Quat(1, 0, 0, 0), &level->transform());
    stone->SetActive(true);
    auto* loot = stone->GetComponent<CoinMovement>();
    loot->enemyPos = at + engine::Vec3(0.5f, 0, 0);
    return loot;
  }

  StackStones* stack = nullptr;
  ResourcesManager* resources = nullptr;
};

TEST_F(LootTest, AHundredStonesMakeSeventeenLayersWithFourOnTop) {
  ASSERT_EQ(stack->stones.size(), 100u);
  EXPECT_EQ(resources->stoneNum, 100);
  EXPECT_EQ(Labels::Text(resources->stoneText.get()), resources->stoneText ? "X 100" : "");
  const engine::Vec3 corner = stack->stonePos->transform().localPosition();
  auto layer = [&](const ObjectRef& s) {
    return static_cast<int>(std::lround((s->transform().localPosition().y - corner.y) / 0.35f));
  };
  std::vector<engine::Vec3> top;
  for (const ObjectRef& s : stack->stones) {
    if (layer(s) == 16) top.push_back(s->transform().localPosition() - corner);
  }
  EXPECT_EQ(layer(stack->stones.back()), 16);
  ASSERT_EQ(top.size(), 4u);
  const float across[] = {0, 0.35f, 0.7f, 0}, depth[] = {0, 0, 0, -0.35f};
  for (std::size_t i = 0; i < top.size(); ++i) {
    EXPECT_NEAR(top[i].x, across[i], 1e-4) << i;
    EXPECT_NEAR(top[i].z, depth[i], 1e-4) << i;
  }
}

TEST_F(LootTest, LootWaitsHalfASecondAndCountsOnlyOnTheSolidHit) {
  engine::Ref<CoinMovement> stone = ReleaseStone();
  Seconds(0.4f);
  stone->MoveToPlayerPos(leader);
  EXPECT_FALSE(stone->player) << "not taken during its first 0.5 s";
  Seconds(0.2f);
  // Once the pause is over it is taken: by the leader's touch when it landed within his reach,
  // else by the next contact.
  if (!stone->player) {
    ASSERT_TRUE(stone->canBeCollected);
    stone->MoveToPlayerPos(leader);
  }
  EXPECT_EQ(stone->player.get(), leader);
  EXPECT_FALSE(stone->canBeCollected) << "flying loot ignores later contacts";
  EXPECT_EQ(resources->stoneNum, 100) << "taking is not counting";
  // It flies to the leader and is counted when it reaches his solid body, not before.
  for (int step = 0; step < 200 && stone; ++step) {
    Steps(1);
    if (stone) {
      EXPECT_EQ(resources->stoneNum, 100) << "counted while still flying";
    }
  }
  EXPECT_FALSE(stone) << "the stone reached the leader's body";
  EXPECT_EQ(resources->stoneNum, 101);
  EXPECT_EQ(stack->stones.size(), 101u);
}

}  // namespace
