// The end of a level by the leader's death: whatever becomes of the defender that struck the
// last blow, the level fails once, one second later.
#include "game/FightScript.h"

#include "engine/core/GameObject.h"
#include "game/EnemyHouseScript.h"
#include "src/game/GameplayFixture.h"

namespace {

using gameplay_test::GameplayTest;

enum class Fate { Stays, Destroyed, Deactivated, HouseDestroyed };
const char* NameOf(Fate fate) {
  constexpr const char* names[] = {"Stays", "Destroyed", "Deactivated", "HouseDestroyed"};
  return names[static_cast<int>(fate)];
}
void PrintTo(Fate fate, std::ostream* os) {
  *os << NameOf(fate);
}

class LeaderDeathTest : public GameplayTest, public ::testing::WithParamInterface<Fate> {
 protected:
  void SetUp() override {
    LoadLevel(2);
    house = &Get<EnemyHouseScript>("Enemy House");
    game->state = GameManager::State::PLAYING;
    Steps(1);
  }
  // Walks the leader, at one health, into the defenders; true once he is struck down.
  bool LeaderStruckDown() {
    leader->GetComponent<FightScript>()->health = 1;
    // Defenders the leader's sword cannot fell before they strike.
    for (const auto& defender : house->enemySoldiers) {
      if (auto* fight = defender ? defender->GetComponent<FightScript>() : nullptr)
        fight->health = 1000;
    }
    // The defenders wait at their house's exit: the leader walks in right there.
    Teleport(*leader, house->enemySoldiers.front()->transform().position());
    for (int step = 0; step < 300; ++step) {
      Steps(1);
      if (LeaderDown()) return true;
    }
    return false;
  }
  EnemyHouseScript* house = nullptr;
};

TEST_P(LeaderDeathTest, FailsOnceEvenWhenTheKillerIsGoneWithinTheSecond) {
  const Fate fate = GetParam();
  {
    ObjectList defenders = house->enemySoldiers;
    ASSERT_TRUE(LeaderStruckDown()) << "the defenders never killed the leader";
    for (const ObjectRef& defender : defenders) {
      if (!defender) continue;
      if (fate == Fate::Destroyed) engine::Destroy(defender.get());
      if (fate == Fate::Deactivated) defender->SetActive(false);
    }
    if (fate == Fate::HouseDestroyed) engine::Destroy(house->gameObject());
    Seconds(0.9f);
    EXPECT_EQ(fails, 0) << "a second after the death, not before";
    Seconds(0.2f);
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(game->state, GameManager::State::FAILED);
    Seconds(2);
    EXPECT_EQ(fails, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(KillersFate, LeaderDeathTest,
                         ::testing::Values(Fate::Stays, Fate::Destroyed, Fate::Deactivated,
                                           Fate::HouseDestroyed),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

using LeaderKilledTwiceTest = LeaderDeathTest;

TEST_F(LeaderKilledTwiceTest, TwoKillingBlowsAndARevivedLeaderDoNotFailTwice) {
  auto* fighter = leader->GetComponent<FightScript>();
  auto* striker = house->enemySoldiers.front()->GetComponent<FightScript>();
  auto* second = house->enemySoldiers.back()->GetComponent<FightScript>();
  fighter->health = 1;
  striker->DecreaseHealth(leader, 1);
  second->DecreaseHealth(leader, 1);  // the same frame, before the leader's object is gone
  Seconds(1.1f);
  EXPECT_EQ(fails, 1);
  game->state = GameManager::State::PLAYING;  // a second chance
  Seconds(2);
  EXPECT_EQ(fails, 1);
}

}  // namespace
