/*
 * Builds one battle from a level and steps it frame by frame, with AutoplayBot leading the assault
 * through the on-screen joystick. The constructor picks the enemy house with the most defenders as
 * the fortress, multiplies its garrison by the scale, puts the leader at its door, hands him an
 * army by way of a friendly house and only then lets the bot plan. From there each Frame call
 * advances the battle by one fixed step, and outcome, soldiers, defenders and leaderHealth read
 * its state in between. They cope with a leader or fortress that has been destroyed.
 */
#include "devtools/BattleScene.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/GameManager.h"
#include "core/MessageManager.h"
#include "core/events/ProgressionEvents.h"
#include "devtools/AutoplayBot.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/VariableJoystick.h"
#include "game/CameraMovement.h"
#include "game/EnemyHouseScript.h"
#include "game/FightScript.h"
#include "game/FollowedMatrix.h"
#include "game/HouseScript.h"
#include "game/PlayerMovement.h"
#include "game/SoldierMovement.h"
#include "game/StackStones.h"
#include "utils/DRandom.h"

using engine::GameObject;
using engine::Vec3;

namespace {

constexpr int kSeed = 20240611;
constexpr float kTile = 4;        // the level tool's ground tiles
constexpr float kSpacing = 0.8f;  // between soldiers of the gathered army
// Clears the middle of the grid: the leader's own spot, the four at 0.8 and the four diagonal ones
// at about 1.13 are dropped, so the nearest soldiers stand 1.6 away.
constexpr float kLeaderRoom = 1.2f;
// With kSpacing this reaches 16 * 0.8 = 12.8 units each way, at most 33 * 33 spots before the
// filters in RaiseArmy.
constexpr int kArmyReach = 16;  // grid steps each way from the leader
// The game scene's main camera, over and behind the leader's start.
const Vec3 kCameraOffset(0, 22.9f, -14.3f);
// In degrees. From 22.9 up, the line of sight meets the leader's height about 19.2 ahead of the
// camera, so the view centres some 4.9 beyond him.
constexpr float kCameraPitch = 50;

GameObject* Element(GameObject* parent, const std::string& name, engine::Vec2 size) {
  GameObject* go = GameObject::Create(name);
  if (parent) go->transform().SetParent(&parent->transform(), false);
  go->AddComponent<engine::UiRect>()->sizeDelta = size;
  go->AddComponent<engine::Image>();
  return go;
}

// The game's joystick: a full-screen touch area with a floating ring.
engine::VariableJoystick* MakeJoystick() {
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<engine::UiRect>();
  canvas->AddComponent<engine::UiRoot>();
  GameObject* area = Element(canvas, "Variable Joystick", {0, 0});
  area->GetComponent<engine::UiRect>()->SetStretch();
  // Invisible, but still the target for presses: the bot's pointer goes through hit testing. The
  // ring and knob opt out below so that they don't take a press meant for the area.
  area->GetComponent<engine::Image>()->color = engine::Color::Clear();
  GameObject* ring = Element(area, "Background", {260, 260});
  ring->GetComponent<engine::UiRect>()->anchorMin = {0, 0};
  ring->GetComponent<engine::UiRect>()->anchorMax = {0, 0};
  ring->GetComponent<engine::Image>()->raycastTarget = false;
  GameObject* knob = Element(ring, "Handle", {80, 80});
  knob->GetComponent<engine::Image>()->raycastTarget = false;
  auto* joystick = area->AddComponent<engine::VariableJoystick>();
  joystick->background = ring->GetComponent<engine::UiRect>();
  joystick->handle = knob->GetComponent<engine::UiRect>();
  return joystick;
}

void MakeCamera(GameObject& leader) {
  GameObject* go = GameObject::Create("Main Camera");
  go->setTag("MainCamera");
  go->transform().setPosition(leader.transform().position() + kCameraOffset);
  go->transform().setEulerAngles({kCameraPitch, 0, 0});
  auto* camera = go->AddComponent<engine::Camera>();
  camera->farClipPlane = 300;
  go->AddComponent<CameraMovement>()->target = &leader;
}

// On a tie the first house found wins, and a level without enemy houses gives null. The
// constructor dereferences the result, so kLevel has to have one.
EnemyHouseScript* MostCrowdedHouse(GameObject& level) {
  EnemyHouseScript* best = nullptr;
  for (EnemyHouseScript* house : level.GetComponentsInChildren<EnemyHouseScript>()) {
    if (!best || house->enemySoldiers.size() > best->enemySoldiers.size()) best = house;
  }
  return best;
}

// Copies of the house's own first defender, waiting inside it as the level's do.
void FillWithDefenders(EnemyHouseScript& house, GameObject& level, int count) {
  // The house must have at least one defender to copy. The object's pointer is held, not a
  // reference to the vector's first element, because emplace_back may move the elements.
  GameObject* model = house.enemySoldiers.front().get();
  while (static_cast<int>(house.enemySoldiers.size()) < count) {
    house.enemySoldiers.emplace_back(engine::Instantiate(model, &level.transform()));
  }
}

bool OnGround(GameObject& level, Vec3 at) {
  engine::Transform* ground = level.transform().Find("Ground");
  if (!ground) return false;
  const auto& tiles = ground->children();
  return std::any_of(tiles.begin(), tiles.end(), [at](engine::Transform* tile) {
    Vec3 centre = tile->position();
    // A spot must lie within 1.7 of a tile's centre on both axes, which keeps it 0.3 clear of the
    // tile's edge.
    return std::abs(at.x - centre.x) < kTile / 2 - 0.3f &&
           std::abs(at.z - centre.z) < kTile / 2 - 0.3f;
  });
}

}  // namespace

BattleScene::BattleScene(int scale) {
  engine::Log::SetConsoleOutput(false);
  // Loot bursts in random directions: every battle is played from one seed.
  DRandom::R() = DRandom::Generator(kSeed);
  engine::Screen::Set(engine::Screen::kReferenceWidth, engine::Screen::kReferenceHeight, 326);
  engine::Input::Reset();
  engine::Physics::Install(runtime_);
  GameObject* managers = GameObject::Create("Managers");
  auto* events = managers->AddComponent<EventManager>();
  managers->AddComponent<MessageManager>();
  managers->AddComponent<GameManager>();
  events->AddListener<Events::Progression::Fail>(this, [this] { failed_ = true; });
  engine::VariableJoystick* joystick = MakeJoystick();

  level_ =
      engine::Instantiate(engine::Assets::LoadTemplate("Levels/Level" + std::to_string(kLevel)),
                          Vec3(0), engine::Quat(1, 0, 0, 0));
  leader_ = &level_->transform().Find("Player")->gameObject();
  leader_->GetComponent<PlayerMovement>()->variableJoystick = joystick;
  // No stones: the bot goes for the house rather than a pad.
  leader_->GetComponent<StackStones>()->firstStonesNum = 0;
  leader_->GetComponent<StackStones>()->AtStart();
  fortress_ = MostCrowdedHouse(*level_);
  // The target is worked out before any copy is added: a garrison of 3 at scale 4 grows to 12, and
  // scale 1 adds none.
  FillWithDefenders(*fortress_, *level_, static_cast<int>(fortress_->enemySoldiers.size()) * scale);
  // The army has gathered on the tile in front of the fortress's door, the leader in its midst.
  // The house turns its exit point to the door's side only as it starts: turned here the same way.
  Vec3 house = fortress_->transform().position();
  Vec3 out = fortress_->exitSoldierPos->transform().position() - house;
  // Flattened before normalizing, so that the height of the exit point doesn't shorten the
  // horizontal step. An offset of (2, 1, 0) with a door angle of 90 becomes (1, 0, 0), then (0, 0,
  // -1), and puts the leader 4 units from the house along -z.
  out.y = 0;
  float doorAngle = 0;
  Gameplay::ExitAngle(fortress_->soldierExitPos, doorAngle);
  out = glm::angleAxis(glm::radians(doorAngle), Vec3(0, 1, 0)) * glm::normalize(out);
  leader_->transform().setPosition(house + out * kTile);
  // Comes after the leader has been moved, since the camera is placed relative to where he stands
  // now.
  MakeCamera(*leader_);

  bot_ = GameObject::Create("Autoplay")->AddComponent<AutoplayBot>();
  bot_->wantedArmy = 1;  // the army is here already
  bot_->skipAfter = 0;
  Frame();
  if (auto* follow = engine::Camera::main()->GetComponent<CameraMovement>()) follow->AtStart();
  RaiseArmy(kSoldiers * scale);
  bot_->BeginLevel(*level_);
  // Leaves the two setup frames, the one above and the one in RaiseArmy, out of the battle's
  // count.
  frames_ = 0;
}

BattleScene::~BattleScene() {
  engine::Log::SetConsoleOutput(true);
}

// The soldiers wait at a friendly house, which hands them over as the leader stands in it: on a
// grid around him, nearest first, on the island's ground beside the fortress.
void BattleScene::RaiseArmy(int count) {
  HouseScript* home = level_->GetComponentInChildren<HouseScript>();
  Vec3 centre = leader_->transform().position();
  Vec3 house = fortress_->transform().position();
  std::vector<Vec3> spots;
  for (int x = -kArmyReach; x <= kArmyReach; ++x) {
    for (int z = -kArmyReach; z <= kArmyReach; ++z) {
      Vec3 spot = centre + Vec3(x, 0, z) * kSpacing;
      // Keeps soldiers out of a square reaching 2.5 from the fortress's centre, half a tile plus
      // 0.5.
      bool onHouse = std::abs(spot.x - house.x) < kTile / 2 + 0.5f &&
                     std::abs(spot.z - house.z) < kTile / 2 + 0.5f;
      if (!onHouse && glm::length(spot - centre) > kLeaderRoom && OnGround(*level_, spot)) {
        spots.push_back(spot);
      }
    }
  }
  // Many spots are equally far from the centre. The stable sort leaves those in grid order, so the
  // same spots are chosen on every run.
  std::stable_sort(spots.begin(), spots.end(), [centre](Vec3 a, Vec3 b) {
    return glm::length(a - centre) < glm::length(b - centre);
  });
  // Drops the farthest spots. When the ground offers fewer than count, the army is simply smaller;
  // resizing regardless would add spots that were never checked.
  if (static_cast<int>(spots.size()) > count) spots.resize(count);
  for (const Vec3& spot : spots) {
    GameObject* soldier =
        engine::Instantiate(home->soldierTemplate, spot, engine::Quat(1, 0, 0, 0));
    soldier->GetComponent<SoldierMovement>()->player = leader_.get();
    soldier->transform().SetParent(&level_->transform(), true);
    soldier->GetComponent<FightScript>()->parent = level_;
    // Activated after its leader and level have been filled in.
    soldier->SetActive(true);
    home->soldiers.emplace_back(soldier);
  }
  home->currentSoldierNum = static_cast<int>(spots.size());
  // Open for a single frame, in which the house hands the soldiers over, then shut again before
  // the battle starts.
  home->exitSoldier = true;
  Frame();
  home->exitSoldier = false;
}

void BattleScene::Frame() {
  engine::Input::BeginFrame();
  runtime_.StepFrames(1, kFrame);
  ++frames_;
}

// The order settles ties: a fortress that is gone counts as taken even if the fail event has also
// come, and a loss at the time limit is still a loss. failed_ stays set once the event has
// arrived.
BattleScene::Outcome BattleScene::outcome() const {
  if (!fortress_) return Outcome::Taken;
  if (failed_) return Outcome::Lost;
  if (seconds() >= kMaxSeconds) return Outcome::Undecided;
  return Outcome::Fighting;
}

int BattleScene::soldiers() const {
  return leader_ ? static_cast<int>(leader_->GetComponent<FollowedMatrix>()->allSoldiers.size())
                 : 0;
}

int BattleScene::defenders() const {
  return fortress_ ? static_cast<int>(fortress_->enemySoldiers.size()) : 0;
}

int BattleScene::leaderHealth() const {
  return leader_ ? leader_->GetComponent<FightScript>()->health : 0;
}

const char* ToString(BattleScene::Outcome outcome) {
  switch (outcome) {
    case BattleScene::Outcome::Fighting:
      return "fighting";
    case BattleScene::Outcome::Taken:
      return "taken";
    case BattleScene::Outcome::Lost:
      return "lost";
    case BattleScene::Outcome::Undecided:
      return "undecided";
  }
  // Reached only by a value that is none of the enumerators.
  return "?";
}
