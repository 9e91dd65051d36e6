// The army's formation in the heaviest level: a friendly house handing N waiting soldiers to the
// leader in one frame (the formation is built and every soldier given its slot), and the
// re-pairing of fighters with defenders that follows every kill in a house fight. Each iteration
// times one hand-over or one re-pairing; the level and the soldiers are made untimed.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Physics.h"
#include "game/EnemyHouseScript.h"
#include "game/FightScript.h"
#include "game/FollowedMatrix.h"
#include "game/HouseScript.h"
#include "game/SoldierMovement.h"

using namespace engine;

namespace {

constexpr int kLevel = 20;
constexpr float kFrame = 1.0f / 60.0f;

class Army {
 public:
  Army() {
    Log::SetConsoleOutput(false);
    Physics::Install(runtime_);
    level_ = Instantiate(Assets::LoadTemplate("Levels/Level" + std::to_string(kLevel)));
    leader_ = &level_->transform().Find("Player")->gameObject();
    matrix_ = leader_->GetComponent<FollowedMatrix>();
    home_ = level_->GetComponentInChildren<HouseScript>();
    runtime_.StepFrames(1, kFrame);
  }
  ~Army() { Log::SetConsoleOutput(true); }

  // Soldiers waiting at the friendly house, spread out in front of it.
  void Wait(int count) {
    for (int i = 0; i < count; ++i) {
      Vec3 spot = leader_->transform().position() + Vec3(i % 10 - 4.5f, 0, -2 - i / 10) * 0.8f;
      GameObject* soldier = Instantiate(home_->soldierTemplate, spot, Quat(1, 0, 0, 0));
      soldier->GetComponent<SoldierMovement>()->player = leader_;
      soldier->transform().SetParent(&level_->transform(), true);
      soldier->SetActive(true);
      home_->soldiers.emplace_back(soldier);
    }
    home_->currentSoldierNum = count;
  }
  // The house's update of a frame in which the leader stands in it.
  void HandOver() {
    home_->exitSoldier = true;
    home_->Update();
    home_->exitSoldier = false;
  }
  // Lets the frame end: the old formation is destroyed, the soldiers start.
  void EndFrame() { runtime_.StepFrames(1, kFrame); }
  // The whole army against copies of an enemy house's defenders, standing in front of them.
  ObjectList Defenders(int count) {
    EnemyHouseScript* house = level_->GetComponentInChildren<EnemyHouseScript>();
    ObjectList defenders;
    GameObject* model = house->enemySoldiers.front().get();
    for (int i = 0; i < count; ++i) {
      Vec3 spot = house->transform().position() + Vec3(i % 8 - 3.5f, 0, 2 + i / 8) * 0.9f;
      defenders.emplace_back(Instantiate(model, spot, Quat(1, 0, 0, 0), &level_->transform()));
    }
    return defenders;
  }
  FollowedMatrix& matrix() { return *matrix_; }

 private:
  Runtime runtime_;
  GameObject* level_ = nullptr;
  GameObject* leader_ = nullptr;
  FollowedMatrix* matrix_ = nullptr;
  HouseScript* home_ = nullptr;
};

void BM_HandOver(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto army = std::make_unique<Army>();
    army->Wait(count);
    state.ResumeTiming();
    army->HandOver();
    state.PauseTiming();
    if (static_cast<int>(army->matrix().matrixPos.size()) != count) {
      state.SkipWithError("the formation has the wrong number of slots");
    }
    army.reset();
    state.ResumeTiming();
  }
}
// A fixed count: each iteration builds a level untimed, which dwarfs the timed part.
BENCHMARK(BM_HandOver)->Arg(20)->Arg(120)->Iterations(40)->Unit(benchmark::kMicrosecond);

// Sixty fighters (the leader and his soldiers) and forty defenders, paired as after a kill.
void BM_KillRepairing(benchmark::State& state) {
  Army army;
  army.Wait(59);
  army.HandOver();
  army.EndFrame();
  ObjectList fighters = army.matrix().allSoldiers;
  fighters.insert(fighters.begin(), army.matrix().player);
  ObjectList defenders = army.Defenders(40);
  for (auto _ : state) {
    army.matrix().SetPosition(fighters, defenders, true);
  }
}
BENCHMARK(BM_KillRepairing)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
