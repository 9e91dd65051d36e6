/*
 * Polls two conditions in Update and turns them into one flag, which drives both the group's alpha
 * and the pop animation. Start hides the badge first; after that SetShown runs only on a change,
 * so the animation is not restarted every frame.
 */
#include "ui/screens/ChallengesNotificationController.h"

#include "progression/ChallengesManager.h"
#include "progression/LevelManager.h"

ENGINE_REGISTER_COMPONENT(ChallengesNotificationController)

namespace {

bool AnyChallengePlayed() {
  return ChallengesManager::instance && ChallengesManager::instance->HasAnyChallengeBeenPlayed();
}

bool LevelReached() {
  return LevelManager::instance &&
         LevelManager::instance->commonLevelNumber >= ChallengesNotificationController::MIN_LEVEL;
}

}  // namespace

bool ChallengesNotificationController::ShouldShow() {
  // Level 20 with no challenge played gives true, level 19 gives false; a missing level manager
  // counts as not reached.
  return LevelReached() && !AnyChallengePlayed();
}

void ChallengesNotificationController::Start() {
  animatedElement = GetComponent<AnimatedUiElement>();
  group_ = GetComponent<engine::OpacityGroup>();
  SetShown(false);
}

void ChallengesNotificationController::Update() {
  // Once shown, the badge stays until a challenge has been played.
  const bool wanted = showing ? !AnyChallengePlayed() : ShouldShow();
  if (wanted != showing) SetShown(wanted);
}

void ChallengesNotificationController::SetShown(bool shown) {
  if (group_) group_->alpha = shown ? 1.0f : 0.0f;
  if (animatedElement) {
    if (shown) {
      animatedElement->Appear(false);
    } else {
      animatedElement->Disappear(false);
    }
  }
  showing = shown;
}
