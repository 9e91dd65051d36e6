#include "devtools/AutoplayBot.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <queue>

#include "core/EventManager.h"
#include "core/events/CoreEvents.h"
#include "core/events/ProgressionEvents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/CommandRegistry.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/OpacityGroup.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/BuyNewBuilding.h"
#include "game/EnemyHouseScript.h"
#include "game/FollowedMatrix.h"
#include "game/GameplayTypes.h"
#include "game/GemController.h"
#include "game/HouseScript.h"
#include "game/PlayerMovement.h"
#include "game/StackStones.h"
#include "ui/framework/Ui.h"

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
namespace Progression = Events::Progression;

namespace {

constexpr float kTileSize = 4;  // the level tool's ground tiles
constexpr float kHouseReach = 0.8f;
constexpr float kPadReach = 0.6f;
constexpr float kSwordReach = 1.6f;  // the leader strikes a defender this close
constexpr float kPickupReach = 0.5f;
constexpr float kStallSeconds = 0.5f;  // how often a steered leader is checked for getting on
constexpr float kStallDistance = 0.5f;
constexpr float kBelowGround = -0.5f;  // a body this low has left the ground for the sea
constexpr float kBodyRadius = 0.3f;    // a fighter's, about
constexpr float kRearrive = 1.5f;  // how far past its reach the leader may drift before re-steering
constexpr int kDetourCost = 8;     // a friendly house or pad on the way, against a plain tile

// Height is ignored, so a goal standing above or below the leader's origin can still be reached.
float FlatDistance(Vec3 a, Vec3 b) {
  return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

std::string Seconds(float seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", seconds);
  return text;
}

// Gives one entry per component, so an object carrying two of them is listed twice.
template <class T>
std::vector<GameObject*> ObjectsWith(GameObject& root) {
  std::vector<GameObject*> out;
  for (T* component : root.GetComponentsInChildren<T>()) out.push_back(component->gameObject());
  return out;
}

}  // namespace

AutoplayBot* AutoplayBot::Create() {
  auto* holder = GameObject::Create("Autoplay", &engine::Runtime::current().persistentScene());
  return holder->AddComponent<AutoplayBot>();
}

// The first two fields of statm are total and resident size in pages. With 4096-byte pages the
// factor is 4, so 25000 resident pages give 100000 kB.
long AutoplayBot::ResidentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void AutoplayBot::Start() {
  StartRoutine(Listen());
}

// --- the level's course -------------------------------------------------------------------------

engine::Routine AutoplayBot::Listen() {
  // The bus comes with the start-up scene.
  co_await engine::WaitUntil{[] { return EventManager::instance != nullptr; }};
  EventManager& bus = *EventManager::instance;
  bus.AddListener<Progression::LoadLevel>(
      this, [this](const Progression::LoadLevel& e) { OnLoadLevel(e.levelNumber); });
  // The level is taken to be the parent of the object tagged as the player; without such an object
  // or parent no plan is made.
  auto beginLevel = [this] {
    GameObject* leader = GameObject::FindWithTag(Tags::PLAYER);
    engine::Transform* root = leader ? leader->transform().parent() : nullptr;
    if (root) BeginLevel(root->gameObject());
  };
  // StopAllRoutines comes before TapToStart is launched, since it would otherwise end that routine
  // too. It also drops menu answers and delayed console lines left over from the level before.
  bus.AddListener<Events::Core::Init>(this, [this] {
    StopAllRoutines();
    playing_ = started_ = leaving_ = skipping_ = false;
    failsThisLevel_ = 0;
    Release();
    StartRoutine(TapToStart());
  });
  // Setting started_ ends the loop in TapToStart. The queued console lines are used up here, so
  // each one runs for a single level start and not again after a restart.
  bus.AddListener<Progression::Start>(this, [this, beginLevel] {
    started_ = true;
    beginLevel();
    for (auto& [seconds, line] : afterStart_) StartRoutine(RunAfterStart(seconds, line));
    afterStart_.clear();
  });
  bus.AddListener<Progression::Fail>(this, [this] { OnFail(); });
  bus.AddListener<Progression::Revive>(this, [this] {
    Say("revived at " + Seconds(PlayTime()));
    StartRoutine(PlayOnAfterRevive());
  });
  bus.AddListener<Progression::Win>(this, [this] {
    StopPlaying();
    ++wins_;
    StartRoutine(AnswerWin());
  });
  engine::CommandRegistry::Add(
      "levelseconds", "Game seconds before the bot skips a level",
      [this](float seconds) { skipAfter = seconds; }, "autoplay", this);
  engine::CommandRegistry::Add(
      "after", "Runs a console line this many game seconds after the next level starts",
      [this](float seconds, std::string line) { afterStart_.emplace_back(seconds, line); },
      "autoplay", this);
  engine::CommandRegistry::Add(
      "revives", "Second chances the bot takes in one level before it declines",
      [this](int n) { revivesPerLevel = n; }, "autoplay", this);
  engine::CommandRegistry::Add(
      "hold", "Leaves the fail and win menus to the player (1) or answers them (0)",
      [this](bool on) { hold = on; }, "autoplay", this);
  // The second number serves as both flag and amount: "winwith 10 5" is a perfect win with a bonus
  // of 5, "winwith 10 0" an ordinary one.
  engine::CommandRegistry::Add(
      "winwith", "Wins the level with a gem reward and a perfect bonus (0: not perfect)",
      [](int reward, int perfectReward) {
        EventManager::instance->Call(Progression::Win(reward, perfectReward > 0, perfectReward));
      },
      "autoplay", this);
  engine::CommandRegistry::Add(
      "cycle", "Each restart loads the next common level, 1 to N",
      [this](int n) { levelCycle = n; }, "autoplay", this);
  engine::CommandRegistry::Add(
      "quitafter", "Quits once this many levels have ended", [this](int n) { quitAfterLevels = n; },
      "autoplay", this);
}

// Taps until the start screen lets the level begin.
engine::Routine AutoplayBot::TapToStart() {
  co_await engine::WaitForSecondsRealtime{0.5f};
  // started_ is set by the Start listener, so the taps repeat about once a second until that event
  // arrives. The press is held for one frame so that down and up fall in different frames.
  while (!started_) {
    engine::Input::FeedPointerDown(PressPoint());
    co_await engine::NextFrame{};
    engine::Input::FeedPointerUp(PressPoint());
    co_await engine::WaitForSecondsRealtime{1};
  }
}

// Before a tap that leaves the level: reports its end and quits when enough levels were played;
// in a cycle, the console's "level" command loads the next level itself. True when the tap is
// still wanted.
bool AutoplayBot::LeaveLevel() {
  // Must run before the tap, because the end line and the quit check belong to the level still
  // loaded. Callers tap only when this returns true.
  leaving_ = true;
  EndLevel();
  if (quitAfterLevels > 0 && levelsStarted_ >= quitAfterLevels) {
    engine::Runtime::current().RequestQuit();
    return false;
  }
  if (levelCycle <= 0) return true;
  std::string line = "level " + std::to_string(nextCycleLevel_);
  // With a cycle of 3 the levels run 2, 3, 1, 2: from 2 the next is 2 % 3 + 1 = 3, and from 3 it
  // is 3 % 3 + 1 = 1. The counter moves on before the command runs, so a level that fails to load
  // is not tried again until the next round.
  nextCycleLevel_ = nextCycleLevel_ % levelCycle + 1;
  engine::CommandResult result = engine::CommandRegistry::Run(line);
  // A successful load makes the button tap needless; after a failed one the caller falls back to
  // the tap, so the run doesn't stall.
  if (result.ok) return false;
  Say("\"" + line + "\" failed: " + result.message);
  return true;
}

// The leader stands again once the level has answered Revive (after this bot, which listens
// from start-up); the plan starts afresh from where he stands then.
engine::Routine AutoplayBot::PlayOnAfterRevive() {
  co_await engine::NextFrame{};
  // level_ may have gone during the frame of waiting.
  if (!level_) co_return;
  // BeginLevel resets the clock, so the old start is kept here and put back after it. The reset
  // also empties givenUp_, which means goals abandoned before the death are tried again.
  double start = levelStart_;
  BeginLevel(*level_);
  levelStart_ = start;  // the level's clock runs on through a revive
  if (playing_) Say("playing on from " + Seconds(PlayTime()));
}

// Clearing the report here keeps it to one level. The memory figure pairs with the one EndLevel
// prints under the same count, so growth over a long run can be read from the output.
void AutoplayBot::OnLoadLevel(int levelNumber) {
  report_.clear();
  ++levelsStarted_;
  Say("level " + std::to_string(levelNumber) + " start " + std::to_string(levelsStarted_) +
      " rss " + std::to_string(ResidentKilobytes()) + " kB");
}

void AutoplayBot::EndLevel() {
  Say("level end " + std::to_string(levelsStarted_) + " rss " +
      std::to_string(ResidentKilobytes()) + " kB");
}

// The count goes up before AnswerFail starts, because that routine compares it with
// revivesPerLevel.
void AutoplayBot::OnFail() {
  if (playing_) Say("the leader died at " + Seconds(PlayTime()));
  StopPlaying();
  ++failsThisLevel_;
  StartRoutine(AnswerFail());
}

// Lifts the finger as well as clearing the flag: Update returns early from now on and would no
// longer release it.
void AutoplayBot::StopPlaying() {
  playing_ = false;
  Release();
}

void AutoplayBot::BeginLevel(GameObject& level) {
  level_ = &level;
  engine::Transform* player = level.transform().Find("Player");
  leader_ = player ? &player->gameObject() : nullptr;
  givenUp_.clear();
  enemyHouses_.clear();
  // Refs are stored instead of pointers, since houses disappear during play and a ref that has
  // become empty is how StepStorm and EnemyHouses notice.
  for (GameObject* house : ObjectsWith<EnemyHouseScript>(level)) enemyHouses_.emplace_back(house);
  ReadGround(level);
  levelStart_ = engine::Time::time();
  playing_ = leader_ && leader_->activeInHierarchy();
  // -1 means not cleared yet; Update tests for >= 0 before it measures the two seconds.
  clearedAt_ = -1;
  // NextPhase looks at the phase being left. Waiting lets it choose Collect, which it would refuse
  // if an earlier level had ended in Collect or Buy.
  phase_ = Phase::Waiting;
  NextPhase();
}

void AutoplayBot::Update() {
  if (!playing_ || !leader_ || !level_) return;
  bool cleared = clearedAt_ >= 0 && engine::Time::time() - clearedAt_ > 2;
  if (!skipping_ && (cleared || (skipAfter > 0 && PlayTime() > skipAfter))) {
    if (!cleared) Say("time limit at " + Seconds(PlayTime()));
    skipping_ = true;
    Release();
    StartRoutine(SkipLevel());
    return;
  }
  // In the sea he is lost: a finger still pushing would only hold him against the ground's side
  // (where he neither climbs out nor sinks) instead of letting the level end.
  if (leader_->transform().position().y < kBelowGround) {
    Release();
    return;
  }
  bool done = false;
  switch (phase_) {
    case Phase::Collect:
      done = StepCollect();
      break;
    case Phase::Buy:
      done = StepBuy();
      break;
    case Phase::Storm:
      done = StepStorm();
      break;
    case Phase::Pickup:
      done = StepPickup();
      break;
    case Phase::Waiting:
    case Phase::Cleared:
      break;
  }
  if (done) NextPhase();
}

// --- the screens --------------------------------------------------------------------------------

namespace {

constexpr const char* kCanvas = "UiManager/Canvas/";

// Shown, fully faded in and taking hits: every opacity group from the element up lets taps
// through.
bool TakesTaps(const GameObject& element) {
  if (!element.activeInHierarchy() || !Ui::IsActive(element)) return false;
  // A parent can fade or block the whole branch, so the walk goes up to the root. Disabled groups
  // are ignored, and an alpha below 0.99 counts as still fading.
  for (const engine::Transform* t = &element.transform(); t; t = t->parent()) {
    auto* group = t->gameObject().GetComponent<engine::OpacityGroup>();
    if (group && group->enabled() && (!group->hitTest || group->alpha < 0.99f)) return false;
  }
  auto* button = element.GetComponent<engine::Button>();
  // An element without a Button passes on visibility alone.
  return !button || button->IsInteractable();
}

}  // namespace

std::optional<Vec2> AutoplayBot::TapPoint(const std::string& path) const {
  GameObject* element = GameObject::Find(kCanvas + path);
  auto* rect = element ? element->GetComponent<engine::UiRect>() : nullptr;
  if (!rect || !TakesTaps(*element) || !engine::UiSystem::exists()) return std::nullopt;
  // Layout runs first so that the rectangle and the raycast below use current positions.
  engine::UiSystem::current().Layout();
  const engine::Rect& r = rect->rect();
  Vec2 point = rect->LocalToScreen({r.x + r.width / 2, r.y + r.height / 2});
  // Only where the element is on top: the press goes through the UI's own hit test.
  GameObject* hit = engine::UiSystem::current().Raycast(point);
  // A hit on something inside the element, such as its label, counts as the element. Anything else
  // on top, such as a popup, makes it untappable for now.
  if (!hit || !hit->transform().IsChildOf(element->transform())) return std::nullopt;
  return point;
}

// Reports through tapReady_, which later waits overwrite, so a caller must read it straight after
// awaiting. It polls every 0.1 s: 5 seconds means about 50 tries. Waiting in real time keeps it
// independent of the game clock.
engine::Routine AutoplayBot::WaitTappable(std::string path, float seconds) {
  tapReady_ = false;
  for (float waited = 0; waited < seconds; waited += 0.1f) {
    if (TapPoint(path)) {
      tapReady_ = true;
      co_return;
    }
    co_await engine::WaitForSecondsRealtime{0.1f};
  }
}

engine::Routine AutoplayBot::Tap(std::string path) {
  // The point is looked up again even after a successful wait, because the element may have moved
  // or been covered since.
  std::optional<Vec2> point = TapPoint(path);
  if (!point) {
    Say("could not tap " + path);
    co_return;
  }
  // The steering finger may still be down, as Update can keep playing while a routine waits for
  // its button.
  Release();
  engine::Input::FeedPointerDown(*point);
  // One frame between down and up lets the UI see a press and then a release; the frame after it
  // gives the click time to take effect before the caller goes on.
  co_await engine::NextFrame{};
  engine::Input::FeedPointerUp(*point);
  co_await engine::NextFrame{};
}

// Waits in game seconds, unlike the menu waits, so the delay follows the level's own clock.
engine::Routine AutoplayBot::RunAfterStart(float seconds, std::string line) {
  co_await engine::WaitForSeconds{seconds};
  engine::CommandResult result = engine::CommandRegistry::Run(line);
  Say("\"" + line + "\": " + (result.ok ? "done" : result.message));
}

// Tries the ways out in order: the skip button for 5 seconds, the restart button for 1, then the
// console's "win".
engine::Routine AutoplayBot::SkipLevel() {
  co_await WaitTappable("InGameMenu/SkipButton", 5);
  if (!tapReady_) {
    co_await WaitTappable("InGameMenu/RestartButton", 1);
    if (tapReady_) {
      Say("no skip-level button to tap: restarting the level");
      if (LeaveLevel()) co_await Tap("InGameMenu/RestartButton");
      co_return;
    }
    // A bonus level shows no in-game controls, so no tap can end it.
    Say("no button ends this level: winning it through the console");
    engine::CommandRegistry::Run("win");
    co_return;
  }
  Say("skipping the level at " + Seconds(PlayTime()));
  co_await Tap("InGameMenu/SkipButton");
}

// The second chance while the bot still takes one in this level (and it is offered), else the
// decline button.
engine::Routine AutoplayBot::AnswerFail() {
  co_await engine::WaitForSecondsRealtime{1.2f};
  if (hold) co_return;
  // OnFail has already counted this failure. With revivesPerLevel at 1, the first gives 1 <= 1 and
  // takes the chance, while the second gives 2 <= 1 and declines; 0 declines at once.
  if (failsThisLevel_ <= revivesPerLevel) {
    co_await WaitTappable("FailMenu/SecondChance/AdButton", 3);
    if (tapReady_) {
      Say("taking the second chance");
      co_await Tap("FailMenu/SecondChance/AdButton");
      co_return;
    }
    Say("no second chance offered");
  }
  co_await WaitTappable("FailMenu/DeclineButton", 10);
  if (!tapReady_) {
    Say("no way out of the fail menu");
    co_return;
  }
  Say("declining the second chance");
  if (LeaveLevel()) co_await Tap("FailMenu/DeclineButton");
}

// On the win menu: the next button for a win without reward, the multiplier's video every
// claimEvery wins, else the plain reward; on the bonus-win menu, the video.
engine::Routine AutoplayBot::AnswerWin() {
  if (hold) co_return;
  for (float waited = 0; waited < 10; waited += 0.1f) {
    for (const char* path : {"WinMenu/NextButton", "WinMenu/RewardButton", "WinMenu/ClaimButton",
                             "BonusWinMenu/ClaimButton", "BonusWinMenu/NoThanksButton"}) {
      if (!TapPoint(path)) continue;
      std::string choice = path;
      if (choice == "WinMenu/ClaimButton" && claimEvery > 0 && wins_ % claimEvery != 0) {
        co_await WaitTappable("WinMenu/ClaimNoThanksButton", 3);
        if (tapReady_) choice = "WinMenu/ClaimNoThanksButton";
      }
      Say("tapping " + choice);
      if (LeaveLevel()) co_await Tap(choice);
      co_return;
    }
    co_await engine::WaitForSecondsRealtime{0.1f};
  }
  Say("no way on from the win menu");
}

// --- the plan -----------------------------------------------------------------------------------

// An open pad while stones last (a house bought early makes soldiers for longer), then soldiers
// until the army is as big as wanted (unless it has just come from the houses), then the nearest
// enemy house; back to the houses after each storm. Once every enemy house is down, the gems and
// keys still lying about, nearest first.
void AutoplayBot::NextPhase() {
  Phase previous = phase_;
  Release();
  phaseStart_ = lastProgress_ = engine::Time::time();
  std::vector<GameObject*> houses = FriendlyHouses();
  std::vector<GameObject*> pads = OpenPads();
  std::vector<GameObject*> enemies = EnemyHouses();
  if (enemies.empty() && StandingEnemyHouses() > 0) {
    // Every house left was given up on: try them again rather than stand about.
    std::erase_if(givenUp_, [](const engine::Ref<GameObject>& ref) {
      return ref && ref->GetComponent<EnemyHouseScript>();
    });
    enemies = EnemyHouses();
  }
  if (!pads.empty() && Stones() > 0) {
    phase_ = Phase::Buy;
    goal_ = Nearest(pads);
    progressMark_ = Stones();
  } else if (previous != Phase::Collect && ArmySize() < WantedArmy() && !houses.empty() &&
             !enemies.empty()) {
    phase_ = Phase::Collect;
    goal_ = Nearest(houses);
    progressMark_ = ArmySize();
  } else if (!enemies.empty()) {
    phase_ = Phase::Storm;
    std::vector<GameObject*> unfinished = UnfinishedFights(enemies);
    goal_ = Nearest(unfinished.empty() ? enemies : unfinished);
    progressMark_ = StormLeft();
  } else if (std::vector<GameObject*> pickups = Pickups(); !pickups.empty()) {
    phase_ = Phase::Pickup;
    goal_ = Nearest(pickups);
  } else {
    phase_ = Phase::Cleared;
    goal_ = nullptr;
    Say("level cleared at " + Seconds(PlayTime()));
    clearedAt_ = engine::Time::time();
  }
  ReadObstacles();
}

// Goes round the friendly houses, to the one with the most soldiers waiting, until the army is
// as big as wanted (or patience runs out); stands at the last one while the others are empty.
bool AutoplayBot::StepCollect() {
  if (ArmySize() >= WantedArmy() || engine::Time::time() - phaseStart_ > collectPatience) {
    Say("collected " + std::to_string(ArmySize() - progressMark_) + " soldiers (army " +
        std::to_string(ArmySize()) + ") at " + Seconds(PlayTime()));
    return true;
  }
  auto* house = goal_ ? goal_->GetComponent<HouseScript>() : nullptr;
  bool emptied = house && house->currentSoldierNum == 0 &&
                 FlatDistance(leader_->transform().position(), goal_->transform().position()) <
                     kHouseReach + kRearrive;
  if (!house || emptied) {
    GameObject* fullest = FullestHouse();
    if (fullest) goal_ = fullest;
  }
  if (goal_) GoTo(goal_->transform().position(), kHouseReach);
  return false;
}

// The friendly house with the most soldiers waiting (the nearest of those), or null when none
// has any.
GameObject* AutoplayBot::FullestHouse() const {
  std::vector<GameObject*> fullest;
  int most = 1;
  for (HouseScript* house : level_->GetComponentsInChildren<HouseScript>()) {
    if (house->currentSoldierNum > most) fullest.clear();
    most = std::max(most, house->currentSoldierNum);
    if (house->currentSoldierNum == most) fullest.push_back(house->gameObject());
  }
  return fullest.empty() ? nullptr : Nearest(fullest);
}

// With wantedArmy at 0, as many soldiers as the friendly houses hold when full.
int AutoplayBot::WantedArmy() const {
  if (wantedArmy > 0) return wantedArmy;
  int held = 0;
  for (HouseScript* house : level_->GetComponentsInChildren<HouseScript>()) {
    held += house->maxSoldierNum;
  }
  return held;
}

bool AutoplayBot::StepBuy() {
  auto* pad = goal_ ? goal_->GetComponent<BuyNewBuilding>() : nullptr;
  if (!pad) return true;
  if (pad->bought()) {
    Say("bought a pad at " + Seconds(PlayTime()) + ", " + std::to_string(Stones()) +
        " stones left");
    return true;
  }
  double now = engine::Time::time();
  bool arrived = FlatDistance(leader_->transform().position(), goal_->transform().position()) <
                 kPadReach + kRearrive;
  GoTo(goal_->transform().position(), kPadReach);
  if (!arrived || Stones() < progressMark_) lastProgress_ = now;
  progressMark_ = std::min(progressMark_, Stones());
  if (Stones() == 0) {
    Say("paid all stones into a pad at " + Seconds(PlayTime()));
    return true;  // more stones come from the storms; the pad is tried again then
  }
  if (now - lastProgress_ > buyPatience || now - phaseStart_ > 60) {
    Say("left a pad unbought at " + Seconds(PlayTime()) + ", " + std::to_string(Stones()) +
        " stones left");
    givenUp_.emplace_back(goal_.get());
    return true;
  }
  return false;
}

// As a player storms: walk into the house through its door until its defenders come out; then let
// go of the stick (a leader who is steered runs instead of swinging his sword) and step up only to
// a defender out of the sword's reach; once the house stands empty, walk into it until the leader
// hacks at it, and let go again.
bool AutoplayBot::StepStorm() {
  if (!goal_) {
    Say("stormed an enemy house at " + Seconds(PlayTime()) + ", army " +
        std::to_string(ArmySize()));
    return true;
  }
  double now = engine::Time::time();
  if (int left = StormLeft(); left != progressMark_) {
    progressMark_ = left;
    lastProgress_ = now;
  }
  if (now - lastProgress_ > stormPatience) {
    Say("gave up on an enemy house at " + Seconds(PlayTime()) + ": " + DefendersLeft());
    givenUp_.emplace_back(goal_.get());
    return true;
  }
  const std::string& tag = goal_->tag();
  Vec3 house = goal_->transform().position();
  if (tag == Tags::EMPTY_ENEMY_HOUSE) {
    auto* movement = leader_->GetComponent<PlayerMovement>();
    if (movement && movement->destroyableBuilding) {
      Release();
    } else if (Stalled() && !UnfinishedFights(EnemyHouses()).empty()) {
      // Up against the building and still not hacking: a defender of a fight he left holds his
      // sword. That fight first.
      Say("left a house it could not hack for an unfinished fight at " + Seconds(PlayTime()));
      givenUp_.emplace_back(goal_.get());
      return true;
    } else {
      Head(house);
    }
  } else if (tag == Tags::ENEMY_HOUSE) {
    // Not entered, or given back by a second chance: defenders left standing outside then fight
    // only once he walks in again.
    WalkIn(*goal_);
  } else if (GameObject* defender = NearestDefender()) {
    Vec3 at = defender->transform().position();
    if (FlatDistance(leader_->transform().position(), at) > kSwordReach && !Stalled()) {
      Head(at);
    } else {
      Release();
    }
  } else if (tag == Tags::RETURNED_ENEMY_HOUSE) {
    WalkIn(*goal_);
  } else {
    Release();  // the defenders are on their way out
  }
  return false;
}

// Into an enemy house through its door: its defenders come out there, and a leader who walked in
// from behind would have its walls between him and them.
void AutoplayBot::WalkIn(const GameObject& house) {
  Vec3 door = DoorOf(house);
  if (TileAt(leader_->transform().position()) == TileAt(door)) {
    Head(house.transform().position());
  } else {
    Head(door);
  }
}

// The middle of the tile in front of a house's exit.
Vec3 AutoplayBot::DoorOf(const GameObject& house) const {
  Vec3 middle = house.transform().position();
  auto* script = house.GetComponent<EnemyHouseScript>();
  if (!script || !script->exitSoldierPos) return middle;
  Vec3 out = script->exitSoldierPos->transform().position() - middle;
  Vec3 side = std::abs(out.x) > std::abs(out.z) ? Vec3(std::copysign(1.0f, out.x), 0, 0)
                                                : Vec3(0, 0, std::copysign(1.0f, out.z));
  Tile tile = TileAt(middle + side * kTileSize);
  return {tile.col * kTileSize, 0, tile.row * kTileSize};
}

// Steered for a while without getting anywhere (the fight's crowd in the way): then the leader
// had better stand and swing than run on the spot, until the next look.
bool AutoplayBot::Stalled() {
  double now = engine::Time::time();
  if (now - stallCheck_ >= kStallSeconds) {
    Vec3 here = leader_->transform().position();
    stalled_ = pressed_ && FlatDistance(here, stallPlace_) < kStallDistance;
    stallPlace_ = here;
    stallCheck_ = now;
  }
  return stalled_;
}

// The houses among these that were walked into and not won: their fight is on, or their
// defenders went back in to wait.
std::vector<GameObject*> AutoplayBot::UnfinishedFights(const std::vector<GameObject*>& houses) {
  std::vector<GameObject*> out;
  for (GameObject* house : houses) {
    if (house->CompareTag(Tags::UNTAGGED) || house->CompareTag(Tags::RETURNED_ENEMY_HOUSE)) {
      out.push_back(house);
    }
  }
  return out;
}

// What is left to take of the goal house: its defenders and the building's health.
int AutoplayBot::StormLeft() const {
  auto* house = goal_ ? goal_->GetComponent<EnemyHouseScript>() : nullptr;
  return house ? static_cast<int>(house->enemySoldiers.size()) + house->health : 0;
}

// "3 defenders left, 1 of them off the ground" (or "the building at 12 health").
std::string AutoplayBot::DefendersLeft() const {
  auto* house = goal_ ? goal_->GetComponent<EnemyHouseScript>() : nullptr;
  if (!house) return "the house is gone";
  if (house->enemySoldiers.empty()) {
    return "the building at " + std::to_string(house->health) + " health";
  }
  auto off =
      std::count_if(house->enemySoldiers.begin(), house->enemySoldiers.end(),
                    [this](const auto& defender) { return defender && !OnGround(*defender); });
  return std::to_string(house->enemySoldiers.size()) + " defenders left, " + std::to_string(off) +
         " of them off the ground";
}

// The nearest of the goal house's defenders that are out on the ground; one knocked into the sea
// is not followed there.
GameObject* AutoplayBot::NearestDefender() const {
  auto* house = goal_ ? goal_->GetComponent<EnemyHouseScript>() : nullptr;
  if (!house) return nullptr;
  std::vector<GameObject*> out;
  for (const auto& defender : house->enemySoldiers) {
    if (defender && defender->activeInHierarchy() && OnGround(*defender)) {
      out.push_back(defender.get());
    }
  }
  return out.empty() ? nullptr : Nearest(out);
}

bool AutoplayBot::StepPickup() {
  auto* pickup = goal_ ? goal_->GetComponent<PropPickup>() : nullptr;
  std::string kind = dynamic_cast<GemController*>(pickup) ? "gem" : "key";
  // Gone, hidden or marked as collected all count as picked up.
  if (!pickup || !goal_->activeInHierarchy() || pickup->collected()) {
    Say("picked up a " + kind + " at " + Seconds(PlayTime()));
    return true;
  }
  if (engine::Time::time() - phaseStart_ > pickupPatience) {
    Say("left a " + kind + " lying at " + Seconds(PlayTime()));
    givenUp_.emplace_back(goal_.get());
    return true;
  }
  GoTo(goal_->transform().position(), kPickupReach);
  return false;
}

// Steers along the ground toward a goal; lets go within reach and steers again only once the
// leader has drifted clearly away (fights push him about).
void AutoplayBot::GoTo(Vec3 goal, float arriveDistance) {
  Vec3 here = leader_->transform().position();
  float distance = FlatDistance(here, goal);
  if (distance < arriveDistance || (!pressed_ && distance < arriveDistance + kRearrive)) {
    Release();
    return;
  }
  Head(goal);
}

// Steers one step along the ground toward a goal, round the obstacles of the phase: to the
// middle of the next tile, and on the goal's own tile (or the one before it) to the goal itself,
// which may stand at a tile's edge.
void AutoplayBot::Head(Vec3 goal) {
  Vec3 here = leader_->transform().position();
  std::vector<Tile> path = Path(TileAt(here), TileAt(goal));
  Vec3 next = path.size() > 2 ? Vec3(path[1].col * kTileSize, 0, path[1].row * kTileSize) : goal;
  Vec2 direction(next.x - here.x, next.z - here.z);
  if (glm::length(direction) > 1e-4f) Steer(glm::normalize(direction));
}

// The enemy houses' solid walls stop the leader, and walking by one too closely starts its fight:
// a path crosses no enemy house's tile, the goal's included (it ends there, after going round to
// the side it is entered from). Friendly houses and pads can be walked through, but a crowd waits
// at a house and a pad takes stones: paths go round them where they can. Read once a phase, as
// they change only when a house falls or rises.
void AutoplayBot::ReadObstacles() {
  walls_.clear();
  detours_.clear();
  for (const auto& house : enemyHouses_) {
    if (house) walls_.push_back(TileAt(house->transform().position()));
  }
  std::vector<GameObject*> friendly = FriendlyHouses();
  for (GameObject* pad : ObjectsWith<BuyNewBuilding>(*level_)) friendly.push_back(pad);
  for (GameObject* place : friendly) {
    if (place != goal_.get()) detours_.push_back(TileAt(place->transform().position()));
  }
}

// The list must not be empty, because the result of min_element is dereferenced unchecked.
// Distance is the straight line, not the length of the walk.
GameObject* AutoplayBot::Nearest(const std::vector<GameObject*>& objects) const {
  Vec3 here = leader_->transform().position();
  auto closer = [here](GameObject* a, GameObject* b) {
    return FlatDistance(a->transform().position(), here) <
           FlatDistance(b->transform().position(), here);
  };
  return *std::min_element(objects.begin(), objects.end(), closer);
}

std::vector<GameObject*> AutoplayBot::FriendlyHouses() const {
  return ObjectsWith<HouseScript>(*level_);
}

// Searched afresh on each call, so pads that appear or are bought during the level are taken into
// account.
std::vector<GameObject*> AutoplayBot::OpenPads() const {
  std::vector<GameObject*> pads;
  for (BuyNewBuilding* pad : level_->GetComponentsInChildren<BuyNewBuilding>()) {
    if (!pad->bought() && !IsGivenUp(pad->gameObject())) pads.push_back(pad->gameObject());
  }
  return pads;
}

std::vector<GameObject*> AutoplayBot::EnemyHouses() const {
  std::vector<GameObject*> houses;
  for (const auto& ref : enemyHouses_) {
    GameObject* house = ref.get();
    if (house && !IsGivenUp(house)) houses.push_back(house);
  }
  return houses;
}

std::vector<GameObject*> AutoplayBot::Pickups() const {
  std::vector<GameObject*> props;
  for (PropPickup* prop : level_->GetComponentsInChildren<PropPickup>()) {
    if (!prop->collected() && !IsGivenUp(prop->gameObject())) props.push_back(prop->gameObject());
  }
  return props;
}

int AutoplayBot::StandingEnemyHouses() const {
  return static_cast<int>(std::count_if(enemyHouses_.begin(), enemyHouses_.end(),
                                        [](const auto& ref) { return static_cast<bool>(ref); }));
}

bool AutoplayBot::IsGivenUp(const GameObject* object) const {
  // Compares identity. A ref whose object has gone yields null and so matches no live object.
  return std::any_of(givenUp_.begin(), givenUp_.end(),
                     [object](const auto& ref) { return ref.get() == object; });
}

// The list can hold emptied refs, so only soldiers that still exist are counted.
int AutoplayBot::ArmySize() const {
  auto* army = leader_ ? leader_->GetComponent<FollowedMatrix>() : nullptr;
  return army ? static_cast<int>(std::count_if(army->allSoldiers.begin(), army->allSoldiers.end(),
                                               [](const auto& s) { return s.get() != nullptr; }))
              : 0;
}

int AutoplayBot::Stones() const {
  auto* stack = leader_ ? leader_->GetComponent<StackStones>() : nullptr;
  return stack ? stack->GetStonesNum() : 0;
}

float AutoplayBot::PlayTime() const {
  // Subtracts in double and narrows afterwards, which keeps the precision when the game has run
  // for long.
  return static_cast<float>(engine::Time::time() - levelStart_);
}

void AutoplayBot::Say(const std::string& line) {
  report_.push_back(line);
  std::printf("autoplay: %s\n", line.c_str());
  // Flushing makes each line appear at once, even when the output goes to a pipe or file.
  std::fflush(stdout);
}

// --- the ground ---------------------------------------------------------------------------------

void AutoplayBot::ReadGround(GameObject& level) {
  ground_.clear();
  engine::Transform* ground = level.transform().Find("Ground");
  // Without ground only the start tile or a direct neighbour can be reached, so GoTo mostly heads
  // straight for the goal.
  if (!ground) return;
  for (engine::Transform* tile : ground->children()) ground_.push_back(TileAt(tile->position()));
}

AutoplayBot::Tile AutoplayBot::TileAt(Vec3 position) const {
  // Tiles are centred on multiples of 4, so rounding gives the nearest: x = 5.9 is 1.475 and gives
  // column 1, x = 6 is 1.5 and gives 2. Halves round away from zero, so x = -2 gives -1.
  return {static_cast<int>(std::lround(position.x / kTileSize)),
          static_cast<int>(std::lround(position.z / kTileSize))};
}

bool AutoplayBot::OnGround(Tile tile) const {
  return std::find(ground_.begin(), ground_.end(), tile) != ground_.end();
}

// Standing on some ground tile: a body at the edge of one stands partly over the sea (a fight
// pushes fighters to the corners).
bool AutoplayBot::OnGround(const GameObject& body) const {
  Vec3 at = body.transform().position();
  if (at.y <= kBelowGround) return false;
  for (Vec3 corner : {Vec3(-1, 0, -1), Vec3(-1, 0, 1), Vec3(1, 0, -1), Vec3(1, 0, 1)}) {
    if (OnGround(TileAt(at + corner * kBodyRadius))) return true;
  }
  return false;
}

// Steps onto a tile: 0 where it can't be walked (sea, an enemy house), more where a detour is
// better.
int AutoplayBot::StepCost(Tile tile) const {
  auto listed = [tile](const std::vector<Tile>& tiles) {
    return std::find(tiles.begin(), tiles.end(), tile) != tiles.end();
  };
  if (!OnGround(tile) || listed(walls_)) return 0;
  return listed(detours_) ? kDetourCost : 1;
}

// The cheapest walk over ground tiles (four neighbours), start and goal included; the goal may be
// a wall (the house walked into). Empty when the goal can't be reached, and then the bot heads
// straight for it.
std::vector<AutoplayBot::Tile> AutoplayBot::Path(Tile from, Tile to) const {
  using Key = std::pair<int, int>;
  auto key = [](Tile t) { return Key(t.col, t.row); };
  std::map<Key, Tile> cameFrom{{key(from), from}};
  std::map<Key, int> cost{{key(from), 0}};
  using Entry = std::pair<int, Key>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  open.emplace(0, key(from));
  while (!open.empty()) {
    auto [spent, at] = open.top();
    open.pop();
    Tile tile{at.first, at.second};
    if (tile == to) break;
    if (spent > cost.at(at)) continue;
    for (Tile step : {Tile{1, 0}, Tile{-1, 0}, Tile{0, 1}, Tile{0, -1}}) {
      Tile next{tile.col + step.col, tile.row + step.row};
      int stepCost = next == to ? 1 : StepCost(next);
      if (stepCost == 0) continue;
      auto known = cost.find(key(next));
      if (known != cost.end() && known->second <= spent + stepCost) continue;
      cost[key(next)] = spent + stepCost;
      cameFrom[key(next)] = tile;
      open.emplace(spent + stepCost, key(next));
    }
  }
  if (!cameFrom.contains(key(to))) return {};
  std::vector<Tile> path{to};
  while (!(path.back() == from)) path.push_back(cameFrom.at(key(path.back())));
  std::reverse(path.begin(), path.end());
  return path;
}

// --- the finger ---------------------------------------------------------------------------------

// The leader's push is world forward × V + world right × H, so the deflection is the world
// direction's (x, z); the finger goes down at one point and slides that way, past the ring.
void AutoplayBot::Steer(Vec2 direction) {
  if (!pressed_) {
    pointer_ = PressPoint();
    engine::Input::FeedPointerDown(pointer_);
    pressed_ = true;
    return;  // the joystick centres on the press; the slide comes next frame
  }
  // Uses the shorter side so the slide fits across the screen. At 1080 by 1920 the reach is 324
  // pixels, and pushing right moves the finger from x = 540 to 864.
  float reach =
      0.3f * static_cast<float>(std::min(engine::Screen::width(), engine::Screen::height()));
  Vec2 target = PressPoint() + direction * reach;
  // Moves of less than half a pixel are not sent, so a steady course produces no stream of input.
  if (glm::length(target - pointer_) < 0.5f) return;
  pointer_ = target;
  engine::Input::FeedPointerMove(pointer_);
}

// Does nothing when no finger is down, so any path that ends steering may call it. The lift
// happens at the last point sent.
void AutoplayBot::Release() {
  if (!pressed_) return;
  engine::Input::FeedPointerUp(pointer_);
  pressed_ = false;
}

// Low on the screen, where a thumb rests, so the joystick's ring stays off the leader (who stands
// a little below the middle); high enough that a full slide down stays on the screen.
Vec2 AutoplayBot::PressPoint() const {
  return {0.5f * static_cast<float>(engine::Screen::width()),
          0.22f * static_cast<float>(engine::Screen::height())};
}
