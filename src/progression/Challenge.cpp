#include "progression/Challenge.h"

Challenge::Challenge() {
  AddEventListener<Events::Progression::Fail>([this] { OnFail(); });
}

// Registrations owned by a plain object are never pruned by the bus, so they go with it.
Challenge::~Challenge() {
  if (EventManager::instance) EventManager::instance->RemoveListeners(this);
}

void Challenge::SetActive(bool isActive) {
  if (isActive && !active) tryOver = false;
  active = isActive;
  if (!isActive) tryOver = true;
}

void Challenge::SetProgress(int newProgress) {
  progress = newProgress;
  const int target = GetTargetProgress();
  if (newProgress < target) return;
  progress = target;
  if (!finished) {
    finished = true;
    OnFinished();
  }
  tryOver = true;
}

void Challenge::OnFinished() {
  if (onFinished) onFinished();
}
