/*
 * Moves a soldier by setting his position directly, toward a target, or toward a building when he
 * is not fighting. Update chooses the building, and FixedUpdate runs FollowTarget, then
 * WhenNotFighting, then the velocity corrections. The speed field links the steps: outside a
 * fight, WhenNotFighting sets the speed that FollowTarget uses in the next step. ClampRise also
 * serves the leader's movement.
 */
#include "game/SoldierMovement.h"

#include "game/EnemyHouseScript.h"
#include "game/FightScript.h"
#include "game/PlayerMovement.h"
#include "game/StickmanAnimations.h"

using engine::GameObject;
using engine::Vec3;

ENGINE_REGISTER_COMPONENT(SoldierMovement)

void ClampRise(engine::Rigidbody* rig) {
  // Horizontal speed is kept: (3, 2, 1) becomes (3, 0, 1), while a falling body passes unchanged.
  if (!rig) return;
  Vec3 v = rig->velocity();
  if (v.y > 0) rig->setVelocity({v.x, 0, v.z});
}

void SoldierMovement::Reflect(engine::Fields<SoldierMovement>& f) {
  f.Add("player", &SoldierMovement::player)
      .Add("followSpeed", &SoldierMovement::followSpeed)
      .Add("followPlayerSpeed", &SoldierMovement::followPlayerSpeed)
      .Add("movementOffsetToRun", &SoldierMovement::movementOffsetToRun)
      .Add("distanceToLookAtPlayer", &SoldierMovement::distanceToLookAtPlayer);
}

void SoldierMovement::Awake() {
  fightScript = GetComponent<FightScript>();
  stickmanAnimations = GetComponent<StickmanAnimations>();
  rig = GetComponent<engine::Rigidbody>();
}

void SoldierMovement::Start() {
  speed = followSpeed;
  savedPos = transform().position();
  isInFight = false;
  Rotate = false;
  canFollowPlayer = false;
}

void SoldierMovement::Update() {
  // Looks for a building just while he follows the leader and has none yet, so one already set is
  // not replaced here.
  if (!isInFight && !destroyableBuilding && canFollowPlayer && player) {
    if (auto* leader = player->GetComponent<PlayerMovement>()) {
      auto& houses = leader->enemyhouses;
      bool anyWon = std::any_of(houses.begin(), houses.end(), [](const ObjectRef& h) {
        auto* house = h ? h->GetComponent<EnemyHouseScript>() : nullptr;
        return house && house->isWon;
      });
      if (anyWon && !houses.empty() && houses.front()) {
        if (auto* first = houses.front()->GetComponent<EnemyHouseScript>()) {
          destroyableBuilding = first->middlePoint;
        }
      }
    }
  }
  // Swaps out a formation slot alone, recognised by its tag; a target of another kind, such as an
  // enemy, is kept.
  if (destroyableBuilding && target && target->CompareTag(Tags::SOLDIER_POS)) {
    target = destroyableBuilding;
  }
}

void SoldierMovement::FollowTarget(GameObject& goal, bool& skipToEnd) {
  auto* animations = stickmanAnimations.get();
  float fd = fightDistance;
  if (isInFight) {
    float d = Gameplay::Distance(*gameObject(), goal);
    // The gap between the two limits prevents flicker. With fd = 1 he runs beyond 1.25 and fights
    // at 1 or less; between them he keeps his last animation and speed.
    if (d > fd + 0.25f) {
      speed = Gameplay::RunSpeed(followSpeed);
      Rotate = false;
      if (animations) animations->PlayRunAnim();
    } else if (d <= fd) {
      Rotate = true;
      if (animations) animations->PlayFightAnim();
    }
  }
  transform().setPosition(
      Gameplay::StepOnGround(transform().position(), goal.transform().position(), speed));
  // Close to the goal its direction is no longer used for facing. A fighter then keeps his angle,
  // a follower copies the leader's, and a waiting soldier returns to firstAngle.
  if (Gameplay::Distance(*gameObject(), goal) > distanceToLookAtPlayer) {
    Gameplay::LookAtYAxis(transform(), goal.transform().position());
  } else if (isInFight) {
    skipToEnd = true;
  } else if (canFollowPlayer && player) {
    transform().setEulerAngles(player->transform().eulerAngles());
  } else {
    transform().setEulerAngles(firstAngle);
  }
}

void SoldierMovement::WhenNotFighting() {
  auto* animations = stickmanAnimations.get();
  if (!destroyableBuilding) {
    Vec3 p = transform().position();
    // The run cycle sways the body; its offset is not movement.
    if (animations && animations->isRunning) {
      p.x += 0.012204969f;
      p.z += -0.03455931f;
    }
    // Measured on the ground plane from the end of the last step, so falling does not count as
    // running. Without the sway offset, 0.1 in both x and z gives about 0.14, under the default
    // 0.15, and he idles; 0.12 in both gives about 0.17 and he runs.
    float moved = glm::length(glm::vec2(p.x - savedPos.x, p.z - savedPos.z));
    if (moved > movementOffsetToRun) {
      speed = Gameplay::RunSpeed(followPlayerSpeed);
      if (animations) animations->PlayRunAnim();
    } else if (animations) {
      animations->PlayIdleAnim();
    }
    return;
  }
  // He runs to the building until FightScript has a target, then stands and strikes. Without a
  // FightScript he strikes from where he is.
  if (fightScript && !fightScript->target) {
    speed = Gameplay::RunSpeed(followSpeed);
    if (animations) animations->PlayRunAnim();
  } else {
    speed = 0;
    if (animations) animations->PlayFightAnim();
  }
  Vec3 building = destroyableBuilding->transform().position();
  transform().setPosition(Gameplay::StepOnGround(transform().position(), building, speed));
  Gameplay::LookAtYAxis(transform(), building);
}

void SoldierMovement::FixedUpdate() {
  bool skipToEnd = false;
  // FollowTarget goes first so that its step is part of the movement WhenNotFighting measures.
  if (GameObject* goal = target.get()) FollowTarget(*goal, skipToEnd);
  if (!skipToEnd && !isInFight) WhenNotFighting();
  if (rig) Gameplay::StepOffTheRim(*rig);
  ClampRise(rig.get());
  // Saved last, as the starting point for the next step's measurement; saving it earlier would
  // count part of this step again.
  savedPos = transform().position();
}
