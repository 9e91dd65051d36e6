/*
 * Turns sword contacts into damage while fightScript->isSwording is set. Entering an enemy hurts
 * and pushes it; touching an empty enemy house damages it through the leader's own FightScript, on
 * entry or, if the sword is already inside, while it stays there.
 */
#include "game/SwordScript.h"

#include "game/FightScript.h"

ENGINE_REGISTER_COMPONENT(SwordScript)

namespace {
constexpr float SWORD_PUSH_FORCE = 1200;
}

void SwordScript::Reflect(engine::Fields<SwordScript>& f) {
  f.Add("fightScript", &SwordScript::fightScript).Add("player", &SwordScript::player);
}

void SwordScript::Start() {
  canCollision = false;
}

void SwordScript::OnTriggerEnter(engine::Collider& other) {
  if (!canCollision || !fightScript || !player) return;
  engine::GameObject* object = other.gameObject();
  if (object->CompareTag(Tags::ENEMY) && fightScript->isSwording) {
    // The defender's own combat handles the kill: its house, loot and parent are used.
    if (auto* defender = object->GetComponent<FightScript>()) {
      // The hit may destroy the defender, so a reference is held and the push happens only if it
      // is still valid.
      engine::Ref<FightScript> keep = defender;
      defender->DecreaseTargetHealthBySword(object, fightScript->hitPower);
      if (keep) keep->Push(player->transform().position(), SWORD_PUSH_FORCE);
    }
  } else if (object->CompareTag(Tags::EMPTY_ENEMY_HOUSE) && fightScript->isSwording) {
    // Cleared before the damage, so that OnTriggerStay does not count the same contact again.
    fightScript->startHitBySword = false;
    fightScript->DecreaseTargetHealthBySword(object, fightScript->hitPower);
  }
}

void SwordScript::OnTriggerStay(engine::Collider& other) {
  if (!fightScript) return;
  engine::GameObject* object = other.gameObject();
  if (object->CompareTag(Tags::EMPTY_ENEMY_HOUSE) && fightScript->isSwording &&
      fightScript->startHitBySword) {
    // The flag lets one hit through; without clearing it, the house would lose health at every
    // stay event.
    fightScript->startHitBySword = false;
    fightScript->DecreaseTargetHealthBySword(object, fightScript->hitPower);
  }
}
