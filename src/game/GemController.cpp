#include "game/GemController.h"

#include "core/EventManager.h"
#include "core/events/ProgressionEvents.h"

ENGINE_REGISTER_COMPONENT(GemController)

void GemController::Awake() {
  angles = {0, 0, 0};
  model = Model();
  if (model) model->SetActive(true);
  collectEffect = CollectEffect();
  if (collectEffect) collectEffect->SetActive(false);
}

void GemController::OnEnable() {
  destroyed = false;
}

void GemController::OnCollected() {
  destroyed = true;
  // A single gem: the gem manager counts it among the level's picked-up gems.
  if (EventManager::instance) EventManager::instance->Call(Events::Progression::AddGems(1));
}
