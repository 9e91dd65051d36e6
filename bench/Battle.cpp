// The heaviest level's biggest battle, stepped headless: the last common level with physics, the
// UI and tweens installed, 60 soldiers from the soldier template in the leader's army, the level's
// most crowded enemy house filled up to 40 defenders, and the autoplay bot walking the leader into
// it through the joystick. Each iteration builds the battle afresh (untimed) and steps it until the
// house falls, the level is lost, or kMaxSeconds have passed; the items are simulated seconds, so
// items per second reads as "times faster than real time".
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/EventManager.h"
#include "core/events/ProgressionEvents.h"
#include "devtools/AutoplayBot.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/VariableJoystick.h"
#include "game/EnemyHouseScript.h"
#include "game/FightScript.h"
#include "game/FollowedMatrix.h"
#include "game/HouseScript.h"
#include "game/PlayerMovement.h"
#include "game/SoldierMovement.h"
#include "game/StackStones.h"
#include "utils/DRandom.h"

using namespace engine;

namespace {

constexpr int kLevel = 20;
constexpr int kSoldiers = 60;
constexpr int kDefenders = 40;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kMaxSeconds = 40;
constexpr int kSeed = 20240611;

GameObject* Element(GameObject* parent, const std::string& name, Vec2 size) {
  GameObject* go = GameObject::Create(name);
  if (parent) go->transform().SetParent(&parent->transform(), false);
  go->AddComponent<UiRect>()->sizeDelta = size;
  go->AddComponent<Image>();
  return go;
}

// The game's joystick: a full-screen touch area with a floating ring.
VariableJoystick* MakeJoystick() {
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<UiRect>();
  canvas->AddComponent<UiRoot>();
  GameObject* area = Element(canvas, "Variable Joystick", {0, 0});
  area->GetComponent<UiRect>()->SetStretch();
  area->GetComponent<Image>()->color = Color::Clear();
  GameObject* ring = Element(area, "Background", {200, 200});
  ring->GetComponent<UiRect>()->anchorMin = ring->GetComponent<UiRect>()->anchorMax = {0, 0};
  ring->GetComponent<Image>()->raycastTarget = false;
  GameObject* knob = Element(ring, "Handle", {80, 80});
  knob->GetComponent<Image>()->raycastTarget = false;
  auto* joystick = area->AddComponent<VariableJoystick>();
  joystick->background = ring->GetComponent<UiRect>();
  joystick->handle = knob->GetComponent<UiRect>();
  return joystick;
}

EnemyHouseScript* MostCrowdedHouse(GameObject& level) {
  EnemyHouseScript* best = nullptr;
  for (EnemyHouseScript* house : level.GetComponentsInChildren<EnemyHouseScript>()) {
    if (!best || house->enemySoldiers.size() > best->enemySoldiers.size()) best = house;
  }
  return best;
}

// Copies of the house's own defenders, waiting inside it as the level's do.
void FillWithDefenders(EnemyHouseScript& house, GameObject& level) {
  ObjectRef model = house.enemySoldiers.front();
  while (static_cast<int>(house.enemySoldiers.size()) < kDefenders) {
    house.enemySoldiers.emplace_back(Instantiate(model.get(), &level.transform()));
  }
}

class Battle {
 public:
  Battle() {
    Log::SetConsoleOutput(false);
    // Loot bursts in random directions: every iteration plays the same battle from one seed.
    DRandom::R() = DRandom::Generator(kSeed);
    Screen::Set(Screen::kReferenceWidth, Screen::kReferenceHeight, 326);
    Input::Reset();
    runtime_.AddSystem(&render_);
    Physics::Install(runtime_);
    auto* events = GameObject::Create("Managers")->AddComponent<EventManager>();
    events->AddListener<Events::Progression::Fail>(&failed_, [this] { failed_ = true; });
    joystick_ = MakeJoystick();
    level_ = Instantiate(Assets::LoadTemplate("Levels/Level" + std::to_string(kLevel)));
    leader_ = &level_->transform().Find("Player")->gameObject();
    leader_->GetComponent<PlayerMovement>()->variableJoystick = joystick_;
    // No stones: the bot goes for the house rather than a pad.
    leader_->GetComponent<StackStones>()->firstStonesNum = 0;
    leader_->GetComponent<StackStones>()->AtStart();
    // A leader who outlives the fight, so that the whole battle is stepped. He is heavy too: the
    // defenders walk into their target every step, and forty of them shove a leader of normal
    // weight off the island (a fall into the sea ends the level long before the fight would).
    auto* fight = leader_->GetComponent<FightScript>();
    fight->health = fight->maxHealth = 1000;
    leader_->GetComponent<Rigidbody>()->setMass(1000);
    house_ = MostCrowdedHouse(*level_);
    FillWithDefenders(*house_, *level_);
    // The army gathers two tiles out from the house's door.
    Vec3 door = house_->exitSoldierPos->transform().position();
    Vec3 outward = door - house_->transform().position();
    leader_->transform().setPosition(door + outward);
    bot_ = GameObject::Create("Autoplay")->AddComponent<AutoplayBot>();
    bot_->wantedArmy = 0;
    runtime_.StepFrames(1, kFrame);
    RaiseArmy();
    bot_->BeginLevel(*level_);
  }
  ~Battle() {
    runtime_.RemoveSystem(&render_);
    Log::SetConsoleOutput(true);
  }

  void Frame() {
    Input::BeginFrame();
    runtime_.StepFrames(1, kFrame);
  }
  // The house has fallen, the bot has given up on it, or the level is lost.
  bool Over() const {
    return !house_ || bot_->phase() != AutoplayBot::Phase::Storm || !leader_ || failed_ ||
           leader_->GetComponent<FightScript>()->health <= 0;
  }
  int soldiers() const {
    return leader_ ? static_cast<int>(leader_->GetComponent<FollowedMatrix>()->allSoldiers.size())
                   : 0;
  }
  int defenders() const { return house_ ? static_cast<int>(house_->enemySoldiers.size()) : 0; }

 private:
  // The soldiers wait at a friendly house, which hands them over as the leader stands in it.
  void RaiseArmy() {
    HouseScript* home = level_->GetComponentInChildren<HouseScript>();
    for (int i = 0; i < kSoldiers; ++i) {
      Vec3 spot = leader_->transform().position() + Vec3(i % 6 - 2.5f, 0, -1 - i / 6) * 0.8f;
      GameObject* soldier = Instantiate(home->soldierTemplate, spot, Quat(1, 0, 0, 0));
      soldier->GetComponent<SoldierMovement>()->player = leader_;
      soldier->transform().SetParent(&level_->transform(), true);
      soldier->GetComponent<FightScript>()->parent = level_;
      soldier->SetActive(true);
      home->soldiers.emplace_back(soldier);
    }
    home->currentSoldierNum = kSoldiers;
    home->exitSoldier = true;
    runtime_.StepFrames(1, kFrame);
    home->exitSoldier = false;
  }

  Runtime runtime_;
  RenderSystem render_;  // the null back end of a headless run: it draws nothing
  TweenSystem tweens_;
  UiSystem ui_;
  VariableJoystick* joystick_ = nullptr;
  GameObject* level_ = nullptr;
  Ref<GameObject> leader_;
  Ref<EnemyHouseScript> house_;
  AutoplayBot* bot_ = nullptr;
  bool failed_ = false;
};

void BM_BiggestBattle(benchmark::State& state) {
  double simulated = 0;
  int defendersLeft = 0;
  int soldiersLeft = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto battle = std::make_unique<Battle>();
    state.ResumeTiming();
    int frames = 0;
    while (!battle->Over() && frames < static_cast<int>(kMaxSeconds / kFrame)) {
      battle->Frame();
      ++frames;
    }
    simulated += frames * kFrame;
    state.PauseTiming();
    defendersLeft = battle->defenders();
    soldiersLeft = battle->soldiers();
    battle.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(simulated));
  state.counters["sim_s_per_iter"] = simulated / static_cast<double>(state.iterations());
  state.counters["defenders_left"] = defendersLeft;
  state.counters["soldiers_left"] = soldiersLeft;
}
BENCHMARK(BM_BiggestBattle)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
