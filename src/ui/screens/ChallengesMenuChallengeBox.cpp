#include "ui/screens/ChallengesMenuChallengeBox.h"

#include "ui/screens/ScreenParts.h"

namespace {
// Child paths of the parts looked up here, as the templates lay them out (the shipped-assets
// test fails on one that an asset lacks).
constexpr const char* kBox = "Box";
constexpr const char* kButtonsStart = "Buttons/Start";
constexpr const char* kDescription = "Description";
constexpr const char* kTopBarTitle = "TopBar/Title";
}  // namespace

ENGINE_REGISTER_COMPONENT(ChallengesMenuChallengeBox)

void ChallengesMenuChallengeBox::Open(int challengeIndex, const std::string& description,
                                      std::function<void()> onStart) {
  engine::GameObject* box = ScreenParts::Child(*this, kBox);
  ScreenParts::SetText(box, kDescription, description);
  ScreenParts::SetText(box, kTopBarTitle, TitleOf(challengeIndex));
  ScreenParts::Bind(ScreenParts::Child(box, kButtonsStart), std::move(onStart));
}

std::string ChallengesMenuChallengeBox::TitleOf(int challengeIndex) {
  // The index counts from 0 and the title from 1: index 0 gives "Challenge #1".
  return "Challenge #" + std::to_string(challengeIndex + 1);
}
