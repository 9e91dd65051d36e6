// Storms of every enemy house of every shipped level, stepped headless: the leader walks his army
// up to the house's door and lets the fight run. Whoever goes below the ground's top is lost to
// the sea. A full army must lose under a tenth of the fighters (its own and the defenders) to it,
// and a lone leader must never be shoved in: he wins or dies by the sword.
//
// The table of every storm is printed (SEA_LOSSES=1 prints it even when all pass).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/physics/Rigidbody.h"
#include "game/EnemyHouseScript.h"
#include "game/FightScript.h"
#include "game/FollowedMatrix.h"
#include "game/HouseScript.h"
#include "game/PlayerMovement.h"
#include "game/SoldierMovement.h"
#include "src/game/GameplayFixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using gameplay_test::GameplayTest;

constexpr int kLevels = 20;
constexpr int kMostSoldiers = 25;  // what a player gathers on the biggest level
constexpr float kLost = -1.0f;  // below the ground's top (0): in the sea
constexpr float kWalk = 7;      // the leader's run, units per second

struct Storm {
  int level = 0;
  int house = 0;
  int fighters = 0;  // the leader, his soldiers and the house's defenders
  int drowned = 0;
  bool leaderDrowned = false;
  bool taken = false;
  bool leaderDied = false;
};

class SeaLossesTest : public GameplayTest {
 protected:
  SeaLossesTest() { engine::Assets::SetRoot(GAME_ASSETS_DIR); }

  static bool OverGround(const Vec3& p) { return Gameplay::OverGround(p); }

  // The army a player can have at this house: five from each friendly house, pad and other
  // enemy house once taken.
  int FullArmy() const {
    int sources = 0;
    for (engine::Transform* child : level->transform().children()) {
      GameObject& o = child->gameObject();
      if (o.GetComponent<HouseScript>() || o.name() == "Pad") ++sources;
    }
    sources += static_cast<int>(Every<EnemyHouseScript>().size()) - 1;
    return std::min(kMostSoldiers, 5 * std::max(1, sources));
  }

  // Soldiers made from the houses' template, handed to the army and set on their slots; one
  // whose slot lies over the sea stands on a free spot of ground behind the leader instead.
  ObjectList GiveArmy(int count, const Vec3& back) {
    auto& army = *leader->GetComponent<FollowedMatrix>();
    engine::Template soldier = engine::Assets::LoadTemplate("Templates/Soldier");
    ObjectList made;
    for (int i = 0; i < count; ++i) {
      GameObject* s = engine::Instantiate(soldier, leader->transform().position(),
                                          engine::Quat(1, 0, 0, 0), &level->transform());
      s->GetComponent<SoldierMovement>()->player = leader;
      s->GetComponent<FightScript>()->parent = level;
      s->SetActive(true);
      army.allSoldiers.emplace_back(s);
      army.soldiersInFollow.emplace_back(s);
      made.emplace_back(s);
    }
    Steps(1);  // their own set-up first: it clears what joining sets
    for (const ObjectRef& s : made) s->GetComponent<SoldierMovement>()->canFollowPlayer = true;
    army.FormUp();
    // Spare spots: ground round the leader, not ahead of him, nearest first.
    Vec3 at = leader->transform().position();
    std::vector<Vec3> spots;
    for (int i = -10; i <= 10; ++i) {
      for (int j = -10; j <= 10; ++j) {
        Vec3 p = at + Vec3(0.7f * static_cast<float>(i), 0, 0.7f * static_cast<float>(j));
        if (OverGround(p) && glm::dot(p - at, back) > 0.5f) spots.push_back(p);
      }
    }
    std::sort(spots.begin(), spots.end(), [&](const Vec3& a, const Vec3& b) {
      return glm::distance(a, at) < glm::distance(b, at);
    });
    std::size_t next = 0;
    for (const ObjectRef& s : made) {
      Vec3 slot = s->GetComponent<SoldierMovement>()->target->transform().position();
      Vec3 p = OverGround(slot) || spots.empty() ? slot : spots[next++ % spots.size()];
      Teleport(*s, Vec3(p.x, 0.05f, p.z));
    }
    return made;
  }

  Storm Run(int levelNumber, int houseIndex, bool withArmy) {
    Storm storm{levelNumber, houseIndex};
    // Each storm from its own seed: its outcome does not hang on the storms before it.
    DRandom::R() = DRandom::Generator(kSeed + levelNumber * 10 + houseIndex);
    LoadLevel(levelNumber);
    game->state = GameManager::State::PLAYING;
    Steps(2);
    EnemyHouseScript* house = Every<EnemyHouseScript>()[static_cast<std::size_t>(houseIndex)];
    engine::Ref<GameObject> houseRef = house->gameObject();
    Vec3 middle = house->transform().position();
    Vec3 out = house->exitSoldierPos->transform().position() - middle;
    out.y = 0;
    out = glm::normalize(out);
    // He stands on the tile before the door, facing it, his army behind him.
    Teleport(*leader, middle + out * 4.8f + Vec3(0, 0.05f, 0));
    leader->transform().setRotation(glm::quatLookAt(out, Vec3(0, 1, 0)));
    ObjectList tracked = withArmy ? GiveArmy(FullArmy(), out) : ObjectList{};
    for (const ObjectRef& d : house->enemySoldiers) tracked.push_back(d);
    storm.fighters = static_cast<int>(tracked.size()) + 1;
    std::vector<bool> lost(tracked.size(), false);

    auto* movement = leader->GetComponent<PlayerMovement>();
    auto* body = leader->GetComponent<engine::Rigidbody>();
    float wonAt = -1;
    for (int step = 0; step < 45 * 50; ++step) {
      float t = static_cast<float>(step) * kStep;
      // Walks in until the fight begins, then lets go.
      if (!movement->isInFight && movement->enemyhouses.empty() && t < 3) {
        body->setVelocity(-out * kWalk);
      }
      Steps(1);
      for (std::size_t i = 0; i < tracked.size(); ++i) {
        if (tracked[i] && tracked[i]->activeSelf() && tracked[i]->transform().position().y < kLost)
          lost[i] = true;
      }
      if (leader->transform().position().y < kLost) storm.leaderDrowned = true;
      if (storm.leaderDrowned || LeaderDown()) break;
      if (!houseRef && wonAt < 0) wonAt = t;
      if (wonAt >= 0 && t > wonAt + 1) break;
    }
    for (bool l : lost) storm.drowned += l;
    storm.drowned += storm.leaderDrowned;
    storm.taken = !houseRef;
    storm.leaderDied = LeaderDown();
    engine::Destroy(level);
    Steps(1);
    level = nullptr;
    return storm;
  }

  static void Print(const char* title, const std::vector<Storm>& storms) {
    std::printf("%s\nlevel house fighters drowned  share  result\n", title);
    for (const Storm& s : storms) {
      std::printf("%5d %5d %8d %7d %5.1f%%  %s\n", s.level, s.house, s.fighters, s.drowned,
                  100.0 * s.drowned / s.fighters,
                  s.taken        ? "taken"
                  : s.leaderDied ? "leader killed"
                                 : (s.leaderDrowned ? "leader drowned" : "not taken"));
    }
  }

  static bool Verbose() { return std::getenv("SEA_LOSSES") != nullptr; }
};

class SeaLossesOfLevel : public SeaLossesTest, public testing::WithParamInterface<int> {
 protected:
  std::vector<Storm> StormEveryHouse(bool withArmy) {
    LoadLevel(GetParam());
    auto houses = static_cast<int>(Every<EnemyHouseScript>().size());
    engine::Destroy(level);
    Steps(1);
    std::vector<Storm> storms;
    for (int h = 0; h < houses; ++h) storms.push_back(Run(GetParam(), h, withArmy));
    return storms;
  }
};

TEST_P(SeaLossesOfLevel, AFullArmyStormLosesUnderATenthOfTheFightersToTheSea) {
  std::vector<Storm> storms = StormEveryHouse(true);
  bool ok = true;
  for (const Storm& s : storms) {
    EXPECT_LT(s.drowned * 10, s.fighters) << "house " << s.house;
    EXPECT_FALSE(s.leaderDrowned) << "house " << s.house;
    ok = ok && s.drowned * 10 < s.fighters && !s.leaderDrowned;
  }
  if (!ok || Verbose()) Print("full-army storms", storms);
}

TEST_P(SeaLossesOfLevel, ALoneLeaderIsNeverShovedIntoTheSea) {
  std::vector<Storm> storms = StormEveryHouse(false);
  bool ok = true;
  for (const Storm& s : storms) {
    EXPECT_FALSE(s.leaderDrowned) << "house " << s.house;
    ok = ok && !s.leaderDrowned;
  }
  if (!ok || Verbose()) Print("lone-leader storms", storms);
}

INSTANTIATE_TEST_SUITE_P(Shipped, SeaLossesOfLevel, testing::Range(1, kLevels + 1));

}  // namespace
