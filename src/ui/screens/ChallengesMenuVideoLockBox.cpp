/*
 * Titles the offer and binds its start button, borrowing the challenge page's title so both boxes
 * name a challenge alike.
 */
#include "ui/screens/ChallengesMenuVideoLockBox.h"

#include "ui/screens/ChallengesMenu.h"
#include "ui/screens/ChallengesMenuChallengeBox.h"
#include "ui/screens/ScreenParts.h"

ENGINE_REGISTER_COMPONENT(ChallengesMenuVideoLockBox)

void ChallengesMenuVideoLockBox::Open(int challengeIndex, std::function<void()> onStart) {
  engine::GameObject* box = ScreenParts::Child(*this, "Box");
  ScreenParts::SetText(box, "TopBar/Title", ChallengesMenuChallengeBox::TitleOf(challengeIndex));
  ScreenParts::Bind(ScreenParts::Child(box, "Buttons/Start"), std::move(onStart));
}

void ChallengesMenuVideoLockBox::OnClosePressed() {
  // Closing is left to the ChallengesMenu among the parents; without one the press does nothing.
  if (auto* menu = gameObject()->GetComponentInParent<ChallengesMenu>()) menu->HideVideoBox();
}
