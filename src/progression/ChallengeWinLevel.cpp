/*
 * Jumps to full progress on a Win event while active.
 */
#include "progression/ChallengeWinLevel.h"

ChallengeWinLevel::ChallengeWinLevel() {
  AddEventListener<Events::Progression::Win>([this] { SetProgress(GetTargetProgress()); });
}
