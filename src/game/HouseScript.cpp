/*
 * Makes soldiers on a timer, lines them up at exit spots and passes them to the leader's
 * formation. Start turns the exit parts to the chosen side and starts Generation, which calls
 * ExitSoldier while there is room. The exitSoldier flag is set from outside, by PlayerCollisions;
 * Update polls it and runs HandOver, which empties the house so that Generation can fill it again.
 * Update also writes the house's position every frame, either shaking or at rest.
 */
#include "game/HouseScript.h"

#include <cmath>

#include "audio/AudioManager.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Time.h"
#include "game/FightScript.h"
#include "game/FollowedMatrix.h"
#include "game/Labels.h"
#include "game/SoldierMovement.h"

using engine::GameObject;

ENGINE_REGISTER_COMPONENT(HouseScript)

void HouseScript::Reflect(engine::Fields<HouseScript>& f) {
  f.Add("soldierExitPos", &HouseScript::soldierExitPos)
      .Add("exitSoldierPoses", &HouseScript::exitSoldierPoses)
      .Add("firstExitPos", &HouseScript::firstExitPos)
      .Add("soldierTemplate", &HouseScript::soldierTemplate)
      .Add("appearAnim", &HouseScript::appearAnim)
      .Add("disdppearAnim", &HouseScript::disdppearAnim)
      .Add("followedMatrix", &HouseScript::followedMatrix)
      .Add("soldierNumText", &HouseScript::soldierNumText)
      .Add("shakeTime", &HouseScript::shakeTime)
      .Add("firstTimeOffset", &HouseScript::firstTimeOffset)
      .Add("flag", &HouseScript::flag)
      .Add("parent", &HouseScript::parent)
      .Add("soldierPlaceBorder", &HouseScript::soldierPlaceBorder)
      .Add("middlePoint", &HouseScript::middlePoint)
      .Add("exitSoldierPosGp", &HouseScript::exitSoldierPosGp);
}

void HouseScript::Start() {
  exitSoldier = false;
  maxSoldierNum = 5;
  currentSoldierNum = 0;
  generateSoldierTime = 2;
  exitSoldierInterval = 1.8f;
  SetSoldierNumText();
  // Must come before Generation starts, since ExitSoldier copies firstAngle to each soldier it
  // makes.
  SetExitPos();
  StartRoutine(Generation());
  // Update puts the house back at this point every frame, so code that moves the house later must
  // change firstPos too.
  firstPos = transform().position();
}

void HouseScript::SetExitPos() {
  float angle;
  if (!Gameplay::ExitAngle(soldierExitPos, angle)) return;
  firstAngle.y = angle;
  if (!middlePoint) return;
  engine::Vec3 middle = middlePoint->transform().position();
  for (ObjectRef* part : {&soldierPlaceBorder, &firstExitPos, &exitSoldierPosGp}) {
    GameObject* object = part->get();
    if (!object) continue;
    // The pivot takes the part's own height, so each part circles the middle point on its own
    // level.
    engine::Vec3 pivot(middle.x, object->transform().position().y, middle.z);
    Gameplay::RotateAroundY(object->transform(), pivot, angle);
  }
}

void HouseScript::SetSoldierNumText() {
  // The 5 is written out here and must change together with maxSoldierNum.
  Labels::SetText(soldierNumText.get(), std::to_string(currentSoldierNum) + "/5");
}

engine::Routine HouseScript::Generation() {
  for (;;) {
    co_await engine::WaitForSeconds{generateSoldierTime + firstTimeOffset};
    // The offset delays only the first soldier: with an offset of 3 and a time of 2 he comes after
    // 5 seconds, later ones at 2-second steps. A full house keeps ticking without adding anyone.
    firstTimeOffset = 0;
    if (currentSoldierNum < maxSoldierNum) {
      ++currentSoldierNum;
      SetSoldierNumText();
      ExitSoldier();
    }
  }
}

void HouseScript::GenerateSoldier() {
  StartRoutine(Generation());
}

void HouseScript::ExitSoldier() {
  if (!soldierTemplate || !firstExitPos) return;
  GameObject* made = engine::Instantiate(soldierTemplate, firstExitPos->transform().position(),
                                         engine::Quat(1, 0, 0, 0));
  if (auto* movement = made->GetComponent<SoldierMovement>()) {
    // The count already includes this soldier, so the third one takes spot 2. If the list has
    // fewer spots, he gets no target.
    std::size_t spot = static_cast<std::size_t>(currentSoldierNum - 1);
    movement->target = spot < exitSoldierPoses.size() ? exitSoldierPoses[spot] : ObjectRef();
    movement->firstAngle = firstAngle;
    // The soldier template can't name a level's leader; the army it will join can.
    if (!movement->player && followedMatrix) movement->player = followedMatrix->player;
  }
  made->transform().SetParent(parent ? &parent->transform() : nullptr, true);
  if (auto* fight = made->GetComponent<FightScript>()) fight->parent = parent;
  made->SetActive(true);
  soldiers.emplace_back(made);
  soldier = made;
}

void HouseScript::HandOver() {
  if (!followedMatrix) return;
  bool joined = false;
  for (const ObjectRef& waiting : soldiers) {
    // A soldier destroyed while he waited leaves an empty reference, which must not enter the
    // army's lists.
    if (!waiting) continue;
    if (auto* movement = waiting->GetComponent<SoldierMovement>()) movement->canFollowPlayer = true;
    followedMatrix->allSoldiers.push_back(waiting);
    followedMatrix->soldiersInFollow.push_back(waiting);
    joined = true;
  }
  // One formation for the whole group: a build per soldier would end in the same slots and
  // targets, after as many grids made and thrown away.
  if (joined) {
    AudioManager::PlayRisingGameSound("soldier-join");
    followedMatrix->SetMatrix();
    followedMatrix->SetPosition(followedMatrix->soldiersInFollow, followedMatrix->matrixPos, false);
  }
  // List and count are reset together: the next soldier starts again from the first exit spot.
  soldiers.clear();
  currentSoldierNum = 0;
  SetSoldierNumText();
}

void HouseScript::Update() {
  if (exitSoldier && currentSoldierNum > 0) HandOver();
  if (isShaking) {
    engine::Vec3 p = transform().position();
    // The swing is added to firstPos.x, not to the current x, so it can't drift: 0.1 to each side,
    // about three times a second.
    p.x = firstPos.x + std::sin(20.0f * static_cast<float>(engine::Time::time())) / 10.0f;
    transform().setPosition(p);
  } else {
    transform().setPosition(firstPos);
  }
}

void HouseScript::Shake() {
  StartRoutine(ShakeRoutine());
}

engine::Routine HouseScript::ShakeRoutine() {
  if (flag) flag->SetActive(false);
  if (soldierPlaceBorder) soldierPlaceBorder->SetActive(false);
  isShaking = true;
  co_await engine::WaitForSeconds{shakeTime};
  isShaking = false;
  // Both objects are checked again because they may have gone during the wait.
  if (flag) flag->SetActive(true);
  if (soldierPlaceBorder) soldierPlaceBorder->SetActive(true);
}

void HouseScript::PlayAppearAnim() {
  if (appearAnim) appearAnim->Play("Appear");
}

void HouseScript::PlayFastAppearAnim() {
  if (appearAnim) appearAnim->Play("Fast Appear");
}

void HouseScript::PlayDisappearAnim() {
  if (!disdppearAnim) return;
  disdppearAnim->gameObject()->SetActive(true);
  disdppearAnim->Play("Disappear");
}
