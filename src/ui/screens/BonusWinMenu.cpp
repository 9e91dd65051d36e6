/*
 * Reveals the result of a bonus level step by step and then leads back to the game scene. OnShow
 * binds the buttons, registers the instance and starts ShowSequence from the beginning. From there
 * a claim pays out after the rewarded ad and restarts the scene with a delay, while declining
 * restarts it at once.
 */
#include "ui/screens/BonusWinMenu.h"

#include "analytics/Analytics.h"
#include "core/EventManager.h"
#include "core/SceneTransitionManager.h"
#include "core/Singleton.h"
#include "core/events/ProgressionEvents.h"
#include "progression/GemManager.h"
#include "ui/framework/Ui.h"
#include "ui/hud/InventoryEffectsManager.h"
#include "ui/screens/ScreenAds.h"
#include "ui/screens/ScreenParts.h"

using engine::WaitForSecondsRealtime;

ENGINE_REGISTER_COMPONENT(BonusWinMenu)

namespace {

// A fixed number for the look of the shower, independent of the gems paid.
constexpr int kClaimParticles = 75;

// A part without an OpacityGroup is simply activated; fade, animated and speed then have no
// effect.
void ShowPart(engine::GameObject* part, bool fade, bool animated, float speed) {
  auto* group = part ? part->GetComponent<engine::OpacityGroup>() : nullptr;
  if (group) {
    Ui::Show(*group, fade, animated, speed);
  } else {
    ScreenParts::SetActive(part, true);
  }
}

void RestartGameScene() {
  if (SceneTransitionManager::instance) SceneTransitionManager::instance->RestartGameScene();
}

}  // namespace

void BonusWinMenu::Start() {
  // OnShow calls this too, so the buttons are ready whichever call comes first; the flag keeps
  // them from being bound twice.
  if (bound_) return;
  bound_ = true;
  ScreenParts::Bind(ScreenParts::Child(*this, "ClaimButton"), [this] { OnClaimPressed(); });
  ScreenParts::Bind(ScreenParts::Child(*this, "NoThanksButton"), [this] { OnNoThanksPressed(); });
}

void BonusWinMenu::OnDestroy() {
  // Leaves the pointer alone if another menu has taken it over.
  if (instance == this) instance = nullptr;
}

void BonusWinMenu::OnShow() {
  Start();
  Singleton::SetInstance(this, instance);
  showing_ = true;
  // Stops a sequence left from an earlier showing, which would otherwise switch the same parts
  // alongside the new one.
  StopAllRoutines();
  StartRoutine(ShowSequence());
}

engine::Routine BonusWinMenu::ShowSequence() {
  banner = ScreenParts::Child(*this, "Banner");
  texts = ScreenParts::Child(*this, "Banner/Texts");
  claimButton = ScreenParts::Child(*this, "ClaimButton");
  noThanksButton = ScreenParts::Child(*this, "NoThanksButton");
  collectedGroup = ScreenParts::Child(*this, "CollectedGroup");
  for (engine::GameObject* part :
       {banner.get(), texts.get(), claimButton.get(), noThanksButton.get()}) {
    ScreenParts::SetActive(part, false);
  }
  // Taken once per showing, so the text, the claim button and the payout all use the same count.
  collectedGems = GemManager::instance ? GemManager::instance->currentLevelGemsCollected : 0;
  ScreenParts::SetText(collectedGroup.get(), "GemGroup/Text", std::to_string(collectedGems));
  ScreenParts::SetActive(collectedGroup.get(), false);

  co_await WaitForSecondsRealtime{0.5f};
  ShowPart(banner.get(), false, true, 1);
  ScreenParts::PopIn(banner.get(), 0.2f, {0, 0, 1});
  co_await WaitForSecondsRealtime{0.5f};
  ScreenParts::SetActive(texts.get(), true);
  if (texts) Ui::PlayAppearAnimation(*texts);
  co_await WaitForSecondsRealtime{0.6f};
  co_await WaitForSecondsRealtime{0.3f};
  ShowPart(collectedGroup.get(), false, true, 1);
  co_await WaitForSecondsRealtime{0.5f};
  // Ten times nothing is nothing: with no gem collected there is no claim, only the way on.
  if (collectedGems > 0) {
    ScreenParts::SetText(claimButton.get(), "Text", ClaimText());
    ShowPart(claimButton.get(), false, true, 1);
    // The way on is held back while the claim stands alone: it appears about 5.4 seconds after the
    // start with gems, and after 2.4 without.
    co_await WaitForSecondsRealtime{3};
  }
  ShowPart(noThanksButton.get(), true, false, 1);
}

void BonusWinMenu::OnClaimPressed() {
  if (collectedGems <= 0) return;
  // The menu may be destroyed before the ad calls back, so the callback holds a Ref and tests it
  // before use.
  engine::Ref<BonusWinMenu> self = this;
  ScreenAds::ShowRewardedAd("bonus-level", [self] {
    if (!self) return;
    self->showing_ = false;
    // With 12 collected this adds 108, which makes 120 together with those already counted.
    int gems = ClaimGems(self->collectedGems);
    if (EventManager::instance) EventManager::instance->Call(Events::Progression::AddGems(gems));
    Analytics::OnEarnGems(gems, Analytics::GemSource::BONUS_AD);
    // The shower shows gems paid; none are shown for none.
    if (InventoryEffectsManager::instance && self->claimButton && gems > 0) {
      InventoryEffectsManager::instance->AddGems(ScreenParts::Position(self->claimButton.get()),
                                                 kClaimParticles);
    }
    // Hidden only after the shower has read the button's position; with both gone, neither can be
    // pressed during the delay.
    ScreenParts::SetActive(self->claimButton.get(), false);
    ScreenParts::SetActive(self->noThanksButton.get(), false);
    // Gives the shower time to play before the scene restarts.
    self->StartRoutine(self->RestartAfter(2.2f));
  });
}

void BonusWinMenu::OnNoThanksPressed() {
  showing_ = false;
  RestartGameScene();
}

engine::Routine BonusWinMenu::RestartAfter(float seconds) {
  co_await WaitForSecondsRealtime{seconds};
  RestartGameScene();
}
