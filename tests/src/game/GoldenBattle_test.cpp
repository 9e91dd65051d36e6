// A whole battle stepped at a fixed rate must come out the same every run: the leader and the
// soldiers of a friendly house storm an enemy house, loot flies, the emptied building is hacked.
// The state at checkpoints along the battle (from the fixture's fixed random seed) is hashed and
// compared with a stored constant.
//
// When a gameplay change is meant to alter the battle, run
//   ./build/debug/tests/unit_tests --gtest_filter='GoldenBattle*'
// and copy the hash it prints into kGoldenHash. Check it is stable first: the same hash with
// --gtest_repeat=3 (one process), from separate runs, and from the sanitize build.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "game/EnemyHouseScript.h"
#include "game/FightScript.h"
#include "game/FollowedMatrix.h"
#include "game/HouseScript.h"
#include "game/ResourcesManager.h"
#include "src/game/GameplayFixture.h"

namespace {

using gameplay_test::GameplayTest;

constexpr std::uint64_t kGoldenHash = 0x4A4C6ED16A94E07BULL;
constexpr int kBattleTicks = 600;
constexpr int kCheckpointTicks = 100;

// FNV-1a over a text description of the state, so a mismatch is easy to print and diff.
class StateHash {
 public:
  void Add(const std::string& text) {
    for (unsigned char c : text) value_ = (value_ ^ c) * 1099511628211ULL;
    value_ = (value_ ^ '\n') * 1099511628211ULL;
  }
  void Add(long long n) { Add(std::to_string(n)); }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 14695981039346656037ULL;
};

// Coordinates on a 1e-4 grid: the hash sees where things are, not the last float bits.
long long Round(float v) {
  return std::llround(static_cast<double>(v) * 1e4);
}

void HashObject(const engine::GameObject& object, StateHash& hash) {
  hash.Add(object.name() + "|" + object.tag() + (object.activeSelf() ? "|on" : "|off"));
  engine::Vec3 p = object.transform().position();
  hash.Add(Round(p.x));
  hash.Add(Round(p.y));
  hash.Add(Round(p.z));
  if (auto* fight = object.GetComponent<FightScript>()) {
    hash.Add(fight->health);
    hash.Add(fight->target ? fight->target->name() : "-");
  }
  if (auto* house = object.GetComponent<EnemyHouseScript>()) {
    hash.Add(house->health);
    hash.Add(static_cast<long long>(house->enemySoldiers.size()));
    hash.Add(static_cast<long long>(house->inFightSoldiers.size()));
    hash.Add(house->isFighting * 2 + house->isWon);
  }
  if (auto* house = object.GetComponent<HouseScript>()) hash.Add(house->currentSoldierNum);
  if (auto* army = object.GetComponent<FollowedMatrix>()) {
    hash.Add(static_cast<long long>(army->allSoldiers.size()));
    hash.Add(static_cast<long long>(army->soldiersInFollow.size()));
  }
  if (auto* resources = object.GetComponent<ResourcesManager>()) {
    hash.Add(resources->coinNum);
    hash.Add(resources->stoneNum);
  }
  for (engine::Transform* child : object.transform().children()) {
    HashObject(child->gameObject(), hash);
  }
}

class GoldenBattleTest : public GameplayTest {
 protected:
  // The leader collects the five soldiers made in the first ten seconds, then steps in front of the
  // enemy house's door; from there the fight runs by itself.
  void StartBattle() {
    LoadLevel(5);
    Seconds(10.1f);
    Teleport(*leader, Get<HouseScript>("House").transform().position());
    Steps(2);
    engine::Vec3 door = Get<EnemyHouseScript>("Enemy House").transform().position();
    Teleport(*leader, door - engine::Vec3(0, 0, 2.8f));
  }
  void HashState(StateHash& hash) const {
    HashObject(*level, hash);
    hash.Add(static_cast<long long>(engine::GameObject::FindGameObjectsWithTag("Stone").size()));
    hash.Add(static_cast<long long>(engine::GameObject::FindGameObjectsWithTag("Coin").size()));
  }
};

TEST_F(GoldenBattleTest, AFixedStepBattleEndsInTheStoredState) {
  StartBattle();
  ASSERT_EQ(leader->GetComponent<FollowedMatrix>()->allSoldiers.size(), 5u);
  // Checkpoints along the way, so a difference that evens out by the end still shows.
  StateHash hash;
  for (int tick = 0; tick < kBattleTicks; tick += kCheckpointTicks) {
    Steps(kCheckpointTicks);
    HashState(hash);
  }
  // The battle must have run its course: defenders dead, the building down, its ground seized.
  EXPECT_TRUE(engine::GameObject::FindGameObjectsWithTag("Enemy").empty());
  EXPECT_EQ(engine::GameObject::FindGameObjectsWithTag("House").size(), 2u);
  EXPECT_GT(engine::GameObject::FindGameObjectsWithTag("Stone").size(), 0u);
  char printed[32];
  std::snprintf(printed, sizeof printed, "0x%016llXULL",
                static_cast<unsigned long long>(hash.value()));
  EXPECT_EQ(hash.value(), kGoldenHash) << "battle state hash is now " << printed;
}

}  // namespace
