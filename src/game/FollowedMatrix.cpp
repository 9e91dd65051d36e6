/*
 * Lays out the army's formation and decides who fights whom. FormUp builds a grid of slots behind
 * the leader and sends the followers to them; for a fight, SetPosition gets fighters and defenders
 * instead, with haveEnemy set. Both rely on Closest, which hands out entries of a list and marks
 * them as used. The marks are indexes into whichever list is being handed out, so they must be
 * cleared when that list changes.
 */
#include "game/FollowedMatrix.h"

#include <algorithm>

#include "engine/assets/Instantiate.h"
#include "game/EnemyMovement.h"
#include "game/FightScript.h"
#include "game/PlayerMovement.h"
#include "game/SoldierMovement.h"
#include "game/StickmanAnimations.h"

using engine::GameObject;
using engine::Vec3;

ENGINE_REGISTER_COMPONENT(FollowedMatrix)

void FollowedMatrix::Reflect(engine::Fields<FollowedMatrix>& f) {
  f.Add("player", &FollowedMatrix::player)
      .Add("soldierPosTemplate", &FollowedMatrix::soldierPosTemplate)
      .Add("posGroupTemplate", &FollowedMatrix::posGroupTemplate)
      .Add("distanceGroupToPlayer", &FollowedMatrix::distanceGroupToPlayer)
      .Add("xDistanceInGroup", &FollowedMatrix::xDistanceInGroup)
      .Add("zDistanceInGroup", &FollowedMatrix::zDistanceInGroup);
}

void FollowedMatrix::Start() {
  widthNum = 3;
  soldierNum = 0;
}

// SetMatrix comes first because it destroys the old slots and fills matrixPos, which SetPosition
// hands out.
void FollowedMatrix::FormUp() {
  SetMatrix();
  SetPosition(soldiersInFollow, matrixPos, false);
  ObjectList everybody = soldiersInFollow;
  everybody.emplace_back(gameObject());
  StickmanAnimations::StopWinAnim(everybody);
}

// Builds the grid near the world origin, then hangs it under the leader and turns it by 180
// degrees, which puts the rows behind him. With the defaults, five followers get x of -2, 0 and 2
// at z 3, then -2 and 0 at z 5.
void FollowedMatrix::SetMatrix() {
  if (posesGroup) engine::Destroy(posesGroup.get());
  matrixPos.clear();
  soldierNum = static_cast<int>(soldiersInFollow.size());
  const engine::Quat none(1, 0, 0, 0);
  GameObject* root = engine::Instantiate(posGroupTemplate, Vec3(0, 2, 0), none);
  posesGroup = root;
  float z = distanceGroupToPlayer;
  int built = 0;
  // widthNum must stay above 0, or built would never advance.
  while (built < soldierNum) {
    GameObject* row = engine::Instantiate(posGroupTemplate, Vec3(0, 2, z), none);
    posGroup = row;
    int width = soldierNum - built < widthNum ? soldierNum - built : widthNum;
    for (int i = 0; i < width; ++i) {
      // The i - 1 centres a row of three and no other width.
      GameObject* slot = engine::Instantiate(
          soldierPosTemplate, Vec3(xDistanceInGroup * static_cast<float>(i - 1), 2, z), none);
      soldierPos = slot;
      slot->transform().SetParent(&row->transform(), true);
      matrixPos.emplace_back(slot);
    }
    built += width;
    row->transform().SetParent(&root->transform(), true);
    z += zDistanceInGroup;
  }
  engine::Transform& leader = player ? player->transform() : transform();
  root->transform().SetParent(&leader, true);
  root->transform().setPosition(leader.position());
  root->transform().setEulerAngles(leader.eulerAngles() + Vec3(0, 180, 0));
}

// List, mask and synced length change together, so SyncUsed finds nothing to do afterwards.
void FollowedMatrix::MarkUsed(int index) {
  usedIndexes.push_back(index);
  auto at = static_cast<std::size_t>(index);
  if (at >= used_.size()) used_.resize(at + 1, false);
  used_[at] = true;
  usedSynced_ = usedIndexes.size();
}

// Setting freeTopOf_ to 0 makes the next search start from the top of its list again.
void FollowedMatrix::ClearUsed() {
  usedIndexes.clear();
  used_.assign(used_.size(), false);
  usedSynced_ = 0;
  freeTop_ = 0;
  freeTopOf_ = 0;
}

// Others may edit usedIndexes directly; the mask then follows what the list says.
void FollowedMatrix::SyncUsed() {
  // Only lengths are compared, so an outside edit must change the length to be noticed.
  if (usedIndexes.size() == usedSynced_) return;
  // Moved out first because ClearUsed empties usedIndexes.
  std::vector<int> list = std::move(usedIndexes);
  ClearUsed();
  for (int index : list) MarkUsed(index);
}

void FollowedMatrix::Locate(const ObjectList& list, Spots& spots) {
  spots.at.resize(list.size());
  spots.present.resize(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    GameObject* object = list[i].get();
    // A missing entry may keep an old position in at, so present must be checked before reading
    // it.
    spots.present[i] = object != nullptr;
    if (object) spots.at[i] = object->transform().position();
  }
}

// Without enemies no distance ever beats the first, so the last free pose wins: look from the top
// down, past the slots taken already, instead of measuring every pose.
int FollowedMatrix::LastFreePosition(const Vec3& from, const Spots& poses) {
  if (freeTopOf_ != poses.at.size()) freeTop_ = freeTopOf_ = poses.at.size();
  while (freeTop_ > 0 && IsUsed(freeTop_ - 1)) --freeTop_;
  for (std::size_t i = freeTop_; i-- > 0;) {
    if (IsUsed(i) || !poses.present[i]) continue;
    if (glm::distance(from, poses.at[i]) < 10000) return static_cast<int>(i);
  }
  return 0;
}

// The mark set here stays, so repeated calls on one list hand out different entries until all are
// used.
GameObject* FollowedMatrix::ClosestPosition(GameObject* soldier, const ObjectList& poses,
                                            bool haveEnemy) {
  Locate(poses, scratch_);
  return Closest(soldier, poses, scratch_, haveEnemy);
}

GameObject* FollowedMatrix::Closest(GameObject* soldier, const ObjectList& poses,
                                    const Spots& spots, bool haveEnemy) {
  // Once as many marks exist as entries, a new round begins: with five fighters and three enemies,
  // the fourth and fifth fighters double up.
  if (usedIndexes.size() == poses.size()) ClearUsed();
  SyncUsed();
  int best = 0;
  if (soldier) {
    Vec3 from = soldier->transform().position();
    if (!haveEnemy) {
      best = LastFreePosition(from, spots);
    } else {
      float bestDistance = 10000;
      for (std::size_t i = 0; i < poses.size(); ++i) {
        if (IsUsed(i) || !spots.present[i]) continue;
        float distance = glm::distance(from, spots.at[i]);
        if (distance < bestDistance) {
          best = static_cast<int>(i);
          bestDistance = distance;
        }
      }
    }
  }
  // With no soldier or no entry in reach, best is still 0, so the first entry is marked and
  // returned.
  MarkUsed(best);
  return poses.empty() ? nullptr : poses[static_cast<std::size_t>(best)].get();
}

// Sends an enemy at a fighter, unless it is walking home: a returning enemy is turned back
// only when the fighters are more than one and the fighter is not the leader.
void FollowedMatrix::AimEnemy(GameObject* enemy, GameObject* fighter, const ObjectList& objs) {
  if (!enemy) return;
  auto* movement = enemy->GetComponent<EnemyMovement>();
  if (!movement) return;
  if (movement->returnToFirstPos &&
      (objs.size() <= 1 || !fighter || fighter->CompareTag(Tags::PLAYER))) {
    return;
  }
  movement->target = fighter;
  // The enemy's own GetReadyToFight needs this to pair fighters again.
  if (auto* fight = enemy->GetComponent<FightScript>()) fight->followedMatrix = this;
}

// Works in up to three passes: fighters take poses, spare enemies take the nearest fighter, and
// enemies whose FightScript has no target are sent at the nearest soldier other than the leader. A
// later pass overwrites the target set by an earlier one.
void FollowedMatrix::SetPosition(const ObjectList& objs, const ObjectList& poses, bool haveEnemy) {
  // Nobody moves while they are paired: where everyone stands is read once.
  Spots posesAt;
  Locate(poses, posesAt);
  for (const ObjectRef& member : objs) {
    GameObject* o = member.get();
    if (!o) continue;
    GameObject* p = Closest(o, poses, posesAt, haveEnemy);
    if (!o->CompareTag(Tags::PLAYER)) {
      if (auto* movement = o->GetComponent<SoldierMovement>()) {
        movement->target = p;
        if (auto* fight = o->GetComponent<FightScript>()) movement->speed = fight->followSpeed;
      }
    } else if (auto* leader = o->GetComponent<PlayerMovement>()) {
      leader->savedTarget = p;
    }
    if (auto* fight = o->GetComponent<FightScript>()) fight->followedMatrix = this;
    if (haveEnemy) AimEnemy(p, o, objs);
  }

  // With more poses than fighters the first pass never starts a second round, so the unmarked
  // entries are those nobody took: two fighters against five enemies leave three.
  if (haveEnemy && poses.size() > objs.size()) {
    ObjectList rest;
    for (std::size_t i = 0; i < poses.size(); ++i) {
      if (!IsUsed(i)) rest.push_back(poses[i]);
    }
    // From here the marks index objs, not poses.
    ClearUsed();
    Spots objsAt;
    Locate(objs, objsAt);
    for (const ObjectRef& enemy : rest) {
      if (!enemy) continue;
      GameObject* fighter = Closest(enemy.get(), objs, objsAt, true);
      AimEnemy(enemy.get(), fighter, objs);
    }
  }
  ClearUsed();

  if (haveEnemy && objs.size() > 1) {
    ObjectList candidates = objs;
    std::erase_if(candidates, [](const ObjectRef& c) { return c && c->CompareTag(Tags::PLAYER); });
    Spots candidatesAt;
    Locate(candidates, candidatesAt);
    for (const ObjectRef& enemy : poses) {
      if (!enemy) continue;
      auto* fight = enemy->GetComponent<FightScript>();
      if (!fight || fight->target) continue;
      if (auto* movement = enemy->GetComponent<EnemyMovement>()) {
        movement->target = Closest(enemy.get(), candidates, candidatesAt, true);
      }
      fight->followedMatrix = this;
    }
  }
  ClearUsed();
}
