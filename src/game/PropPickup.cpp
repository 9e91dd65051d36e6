/*
 * Runs a pickup through one cycle, from the leader's touch to its return or hiding. The collected_
 * flag guards the cycle: the touch sets it, and ResetPickup, reached through OnRecycle, clears it
 * and restores the children's visibility.
 */
#include "game/PropPickup.h"

#include "core/ChildPaths.h"
#include "core/LevelPool.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collider.h"

namespace {
constexpr const char* kModelPath = "Model";
constexpr const char* kCollectEffectPath = "CollectEffect";
}  // namespace

// Looked up anew on every call and null when the child is missing, so callers must check.
engine::GameObject* PropPickup::Model() const {
  engine::Transform* model = ChildPaths::Find(transform(), kModelPath);
  return model ? &model->gameObject() : nullptr;
}

engine::GameObject* PropPickup::CollectEffect() const {
  engine::Transform* effect = ChildPaths::Find(transform(), kCollectEffectPath);
  return effect ? &effect->gameObject() : nullptr;
}

void PropPickup::ResetPickup() {
  collected_ = false;
  if (engine::GameObject* model = Model()) model->SetActive(true);
  if (engine::GameObject* effect = CollectEffect()) effect->SetActive(false);
}

void PropPickup::OnTriggerEnter(engine::Collider& other) {
  if (collected_ || !other.gameObject()->CompareTag(Tags::PLAYER)) return;
  // Set before OnCollected, so an override already sees collected() as true and a second contact
  // during the wait pays nothing.
  collected_ = true;
  if (engine::GameObject* model = Model()) model->SetActive(false);
  if (engine::GameObject* effect = CollectEffect()) effect->SetActive(true);
  OnCollected();
  StartRoutine(ReturnLater());
}

engine::Routine PropPickup::ReturnLater() {
  co_await engine::WaitForSeconds{RECYCLE_DELAY};
  // Recycling needs both a template and a live pool; otherwise the prop is switched off and stays
  // collected.
  if (GetTemplate() && LevelPool::instance) {
    LevelPool::instance->Recycle(gameObject());
  } else {
    gameObject()->SetActive(false);
  }
}

void PropPickup::OnRecycle() {
  ResetPickup();
}
