#include "ui/screens/ChallengesMenuVideoLockBox.h"

#include "ui/screens/ChallengesMenu.h"
#include "ui/screens/ChallengesMenuChallengeBox.h"
#include "ui/screens/ScreenParts.h"

namespace {
// Child paths of the parts looked up here, as the templates lay them out (the shipped-assets
// test fails on one that an asset lacks).
constexpr const char* kBox = "Box";
constexpr const char* kButtonsStart = "Buttons/Start";
constexpr const char* kTopBarTitle = "TopBar/Title";
}  // namespace

ENGINE_REGISTER_COMPONENT(ChallengesMenuVideoLockBox)

void ChallengesMenuVideoLockBox::Open(int challengeIndex, std::function<void()> onStart) {
  engine::GameObject* box = ScreenParts::Child(*this, kBox);
  ScreenParts::SetText(box, kTopBarTitle, ChallengesMenuChallengeBox::TitleOf(challengeIndex));
  ScreenParts::Bind(ScreenParts::Child(box, kButtonsStart), std::move(onStart));
}

void ChallengesMenuVideoLockBox::OnClosePressed() {
  // Closing is left to the ChallengesMenu among the parents; without one the press does nothing.
  if (auto* menu = gameObject()->GetComponentInParent<ChallengesMenu>()) menu->HideVideoBox();
}
