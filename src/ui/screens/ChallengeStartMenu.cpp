#include "ui/screens/ChallengeStartMenu.h"

#include "core/SceneTransitionManager.h"
#include "progression/ChallengesManager.h"
#include "ui/framework/UiManagerBase.h"
#include "ui/screens/ChallengesMenuChallengeBox.h"
#include "ui/screens/ScreenParts.h"

namespace {
// Child paths of the parts looked up here, as the templates lay them out (the shipped-assets
// test fails on one that an asset lacks).
constexpr const char* kBannerTitle = "Banner/Title";
constexpr const char* kDescriptionText = "Description/Text";
constexpr const char* kHomeButton = "HomeButton";
}  // namespace

ENGINE_REGISTER_COMPONENT(ChallengeStartMenu)

void ChallengeStartMenu::Start() {
  if (bound_) return;
  bound_ = true;
  ScreenParts::Bind(ScreenParts::Child(*this, kHomeButton), [this] { OnHomeButtonPressed(); });
}

void ChallengeStartMenu::OnShow() {
  Start();
  const ChallengesManager* challenges = ChallengesManager::instance;
  const int number = challenges ? challenges->GetActiveChallengeNumber() : 0;
  if (number == 0) return;  // no challenge is being played: nothing to name
  ScreenParts::SetText(gameObject(), kBannerTitle,
                       ChallengesMenuChallengeBox::TitleOf(number - 1));
  ScreenParts::SetText(gameObject(), kDescriptionText,
                       challenges->GetChallengeDescription(number - 1));
}

// The try ends here, so the restart that follows ends the challenge too.
void ChallengeStartMenu::OnHomeButtonPressed() {
  // The restart is requested even when no challenge is active; the steps below apply only to a
  // challenge.
  if (SceneTransitionManager::instance) SceneTransitionManager::instance->RestartGameScene();
  ChallengesManager* challenges = ChallengesManager::instance;
  if (!challenges || !challenges->IsAnyChallengeActive()) return;
  if (UiManagerBase::main) {
    // Passes the number counted from 1, not an index, and reads it before SetTryOver runs.
    UiManagerBase::main->Invoke("ShowChallengeAfterSceneLoad",
                                {challenges->GetActiveChallengeNumber()});
  }
  challenges->SetTryOver();
}
