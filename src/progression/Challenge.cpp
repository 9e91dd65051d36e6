#include "progression/Challenge.h"

#include <algorithm>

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
