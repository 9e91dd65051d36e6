// A whole battle stepped at a fixed rate must come out the same every run: the last common
// level's fortress stormed by the army of its eight houses (devtools/BattleScene, the battle the
// benchmark measures), defenders falling, loot flying, the emptied building hacked down and its
// ground seized. The state at checkpoints along the battle (from the scene's fixed random seed)
// is hashed and compared with a stored constant.
//
// When a gameplay change is meant to alter the battle, run
//   ./build/debug/tests/unit_tests --gtest_filter='GoldenBattle*'
// and copy the hash it prints into kGoldenHash. Check it is stable first: the same hash with
// --gtest_repeat=3 (one process), from separate runs, and from the sanitize build.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "devtools/BattleScene.h"
#include "engine/core/Transform.h"
#include "game/EnemyHouseScript.h"
#include "game/FightScript.h"
#include "game/FollowedMatrix.h"
#include "game/HouseScript.h"
#include "game/ResourcesManager.h"

namespace {

constexpr std::uint64_t kGoldenHash = 0xA461DCACA1C25F05ULL;
constexpr int kCheckpointFrames = 30;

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

void HashState(const BattleScene& battle, StateHash& hash) {
  HashObject(battle.level(), hash);
  hash.Add(static_cast<long long>(engine::GameObject::FindGameObjectsWithTag("Stone").size()));
  hash.Add(static_cast<long long>(engine::GameObject::FindGameObjectsWithTag("Coin").size()));
}

TEST(GoldenBattle, TheFortressFallsInTheStoredState) {
  BattleScene battle;
  std::size_t housesBefore = engine::GameObject::FindGameObjectsWithTag("House").size();
  ASSERT_EQ(battle.soldiers(), BattleScene::kSoldiers);
  // Checkpoints along the way, so a difference that evens out by the end still shows.
  StateHash hash;
  for (int frame = 1; !battle.over(); ++frame) {
    battle.Frame();
    if (frame % kCheckpointFrames == 0) HashState(battle, hash);
  }
  HashState(battle, hash);
  // The battle must have run its course: the fortress taken by the rules, not by the clock, its
  // ground seized with a friendly house on the wreckage, and loot thrown out.
  EXPECT_STREQ(ToString(battle.outcome()), "taken");
  EXPECT_GT(battle.soldiers(), 0);
  EXPECT_EQ(engine::GameObject::FindGameObjectsWithTag("House").size(), housesBefore + 1);
  EXPECT_GT(engine::GameObject::FindGameObjectsWithTag("Stone").size(), 0u);
  char printed[32];
  std::snprintf(printed, sizeof printed, "0x%016llXULL",
                static_cast<unsigned long long>(hash.value()));
  EXPECT_EQ(hash.value(), kGoldenHash)
      << "battle state hash is now " << printed << " after " << battle.seconds() << " s";
}

}  // namespace
