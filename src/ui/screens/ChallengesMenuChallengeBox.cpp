/*
 * Fills the texts of the page's "Box" from the caller's arguments and hands the start callback to
 * its button, so a second Open simply replaces the first.
 */
#include "ui/screens/ChallengesMenuChallengeBox.h"

#include "ui/screens/ScreenParts.h"

ENGINE_REGISTER_COMPONENT(ChallengesMenuChallengeBox)

void ChallengesMenuChallengeBox::Open(int challengeIndex, const std::string& description,
                                      std::function<void()> onStart) {
  engine::GameObject* box = ScreenParts::Child(*this, "Box");
  ScreenParts::SetText(box, "Description", description);
  ScreenParts::SetText(box, "TopBar/Title", TitleOf(challengeIndex));
  ScreenParts::Bind(ScreenParts::Child(box, "Buttons/Start"), std::move(onStart));
}

std::string ChallengesMenuChallengeBox::TitleOf(int challengeIndex) {
  // The index counts from 0 and the title from 1: index 0 gives "Challenge #1".
  return "Challenge #" + std::to_string(challengeIndex + 1);
}
