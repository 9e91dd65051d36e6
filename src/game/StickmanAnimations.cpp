/*
 * Maps requests from the steering code to named animator states and keeps isRunning in step with
 * them. Run, idle and dodge first end a live sword hit through EndSwordFanction. The cheer works
 * through a flag: Cheer raises playWinAnim for a while, and PlayIdleAnim turns it into the victory
 * state.
 */
#include "game/StickmanAnimations.h"

#include "game/FightScript.h"
#include "game/SwordScript.h"

using engine::Ref;

ENGINE_REGISTER_COMPONENT(StickmanAnimations)

void StickmanAnimations::Reflect(engine::Fields<StickmanAnimations>& f) {
  f.Add("playAnimTime", &StickmanAnimations::playAnimTime);
}

void StickmanAnimations::Awake() {
  anim = GetComponent<engine::Animator>();
  // The animator may sit on a child, so the children are searched when the object has none. If
  // both fail, Play does nothing.
  if (!anim) anim = gameObject()->GetComponentInChildren<engine::Animator>(true);
  fightScript = GetComponent<FightScript>();
}

void StickmanAnimations::Start() {
  playWinAnim = false;
}

void StickmanAnimations::Play(const std::string& state) {
  if (anim) anim->Play(state);
}

std::string StickmanAnimations::FightState() const {
  // Without a FightScript the bare-hand state is used.
  FightTool tool = fightScript ? fightScript->fightTool : FightTool::Hand;
  return std::string("Fight ") + Gameplay::FightToolName(tool);
}

void StickmanAnimations::PlayRunAnim() {
  EndSwordFanction();
  Play("Slow Run");
  // SoldierMovement reads this to discount the run cycle's sway, so a new Play method has to set
  // it as well.
  isRunning = true;
}

void StickmanAnimations::PlayIdleAnim() {
  EndSwordFanction();
  // A cheering stickman shows the victory state when he would otherwise stand idle; running or
  // fighting still overrides it.
  Play(playWinAnim ? "Victory" : "Idle");
  isRunning = false;
}

void StickmanAnimations::PlayFightAnim() {
  // Leaves the sword hit alone, since steering calls this at every step of a fight and ending it
  // here would cut the swing short. PlayDodginAnim plays the same state but does end it.
  Play(FightState());
  isRunning = false;
}

void StickmanAnimations::PlayDodginAnim() {
  EndSwordFanction();
  Play(FightState());
  isRunning = false;
}

void StickmanAnimations::PlayDeathAnim() {
  Play("Death");
  isRunning = false;
}

void StickmanAnimations::PlayTauntBattlecryAnim() {
  Play("Taunt Battlecry");
  isRunning = false;
}

void StickmanAnimations::EndSwordFanction() {
  if (fightScript && fightScript->sword) fightScript->EndSwordHit();
}

void StickmanAnimations::PlayWinAnim(const ObjectList& list, const engine::Vec3& enemyHousePos) {
  for (const ObjectRef& member : list) {
    engine::GameObject* object = member.get();
    if (!object) continue;
    LookAtYAxis(enemyHousePos, *object);
    // Each cheers on a routine of his own: the leader may lie dead while his soldiers take the
    // house, and an inactive object runs no routines.
    auto* stickman = object->GetComponent<StickmanAnimations>();
    if (stickman && object->activeInHierarchy()) stickman->StartRoutine(Cheer(stickman));
  }
}

engine::Routine StickmanAnimations::Cheer(Ref<StickmanAnimations> stickman) {
  if (!stickman) co_return;
  stickman->playWinAnim = true;
  // The object can be destroyed during the wait, so the reference is tested again before the flag
  // is cleared.
  co_await engine::WaitForSeconds{stickman->playAnimTime};
  if (stickman) stickman->playWinAnim = false;
}

void StickmanAnimations::StopWinAnim(const ObjectList& list) {
  for (const ObjectRef& member : list) {
    if (!member) continue;
    // Clears the flag without stopping the Cheer routine, which later just clears it again. Idle
    // replaces the victory state at the next PlayIdleAnim.
    if (auto* stickman = member->GetComponent<StickmanAnimations>()) stickman->playWinAnim = false;
  }
}

void StickmanAnimations::LookAtYAxis(const engine::Vec3& targetPosition, engine::GameObject& obj) {
  Gameplay::LookAtYAxis(obj.transform(), targetPosition);
}
