/*
 * Shows the failure screen for a level or a challenge and runs its timed offer of a second chance.
 * OnShow unpacks the Fail event and hands it to Show, which fills the texts, sets up the offer and
 * starts Countdown. The offer's state lives in the SecondChance group itself, as hitTest and
 * alpha, and the taps, the back key and the countdown all go by it. Revives are counted through
 * the Start and Revive events, so Start must have registered the listeners for the limit to hold.
 */
#include "ui/screens/FailMenu.h"

#include "core/EventManager.h"
#include "core/SceneTransitionManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "progression/ChallengesManager.h"
#include "progression/LevelManager.h"
#include "progression/ScoreManager.h"
#include "ui/framework/UiManagerBase.h"
#include "ui/screens/ScreenAds.h"
#include "ui/screens/ScreenParts.h"

namespace Progression = Events::Progression;

ENGINE_REGISTER_COMPONENT(FailMenu)

namespace {

// True also guarantees that ChallengesManager::instance is set, which the callers rely on when
// they ask it for the number.
bool InChallenge() {
  return ChallengesManager::instance && ChallengesManager::instance->IsAnyChallengeActive();
}

}  // namespace

// A percentage of 45 gives "45% Completed"; 0 gives an empty line.
std::string FailMenu::ProgressLine(int progressPercent) {
  return progressPercent == 0 ? "" : std::to_string(progressPercent) + "% Completed";
}

void FailMenu::Start() {
  // Reached from both the engine and OnShow, so the flag keeps listeners from being added twice.
  // Without an EventManager the flag stays unset and a later call tries again; until then the
  // buttons are not bound either.
  if (listening_ || !EventManager::instance) return;
  listening_ = true;
  EventManager::instance->AddListener<Progression::Start>(this, [this] { reviveUseCount = 0; });
  EventManager::instance->AddListener<Progression::Revive>(this, [this] { ++reviveUseCount; });
  ScreenParts::Bind(ScreenParts::Child(*this, "SecondChance/AdButton"),
                    [this] { OnAdButtonPressed(); });
  ScreenParts::Bind(ScreenParts::Child(*this, "DeclineButton"), [this] { OnRestartPressed(); });
}

void FailMenu::OnShow(const std::any& data) {
  Start();  // a menu shown before its first frame still counts this level's
            // revives
  const auto* fail = PayloadAs<Progression::Fail>(data);
  // Without a Fail payload the menu shows a failure at 0 percent with no revive allowed.
  Show(fail ? *fail : Progression::Fail(0, false));
}

void FailMenu::Show(const Progression::Fail& fail) {
  // Kept for the whole showing, as the ad button uses it later to choose its zone.
  challengeActive = InChallenge();
  banner = ScreenParts::Child(*this, "Banner");
  bannerText = ScreenParts::Child(*this, "Banner/Texts");
  // The texts stay hidden while they are filled and are switched on again once the banner's pop-in
  // has been started.
  ScreenParts::SetActive(bannerText.get(), false);
  text = ScreenParts::Get<engine::Text>(gameObject(), "ProgressInfo");
  engine::GameObject* texts = bannerText.get();
  if (challengeActive) {
    ScreenParts::SetText(texts, "Text", "Challenge\nFailed");
    ScreenParts::SetText(texts, "LevelNumber",
                         std::to_string(ChallengesManager::instance->GetActiveChallengeNumber()));
    if (text) text->text.clear();
  } else {
    int level = LevelManager::instance ? LevelManager::instance->commonLevelNumber : 1;
    ScreenParts::SetText(texts, "Text", "Level\nFailed");
    ScreenParts::SetText(texts, "LevelNumber", std::to_string(level));
    if (text) text->text = ProgressLine(fail.progressPercent);
  }

  // Clears the circle tween and the countdown of an earlier showing; an old countdown running out
  // would withdraw the new offer.
  KillCircleAnimation();
  StopAllRoutines();
  ScreenParts::PopIn(banner.get(), 0.25f);
  ScreenParts::SetActive(bannerText.get(), true);

  secondChance = ScreenParts::Get<engine::OpacityGroup>(gameObject(), "SecondChance");
  bool offered = OffersSecondChance(fail.canRevive, reviveUseCount, ScreenAds::IsRewardedAdReady());
  if (engine::OpacityGroup* group = secondChance.get()) {
    // A fade left from WithdrawSecondChance would go on pulling alpha to 0 under the new offer.
    engine::Tween::Kill(group);
    group->hitTest = offered;
    group->alpha = offered ? 1.0f : 0.0f;
  }
  if (offered) StartRoutine(Countdown());

  engine::GameObject* recordTitle = ScreenParts::Child(*this, "NewRecordTitle");
  engine::GameObject* recordScore = ScreenParts::Child(*this, "NewRecordScore");
  // A challenge does not show a record, even when the score is one.
  bool record = !challengeActive && ScoreManager::instance && ScoreManager::instance->IsHighscore();
  ScreenParts::SetActive(recordTitle, record);
  ScreenParts::SetActive(recordScore, record);
  if (record) {
    ScreenParts::SetText(gameObject(), "NewRecordScore",
                         std::to_string(ScoreManager::instance->highscore));
  }
  ScreenParts::SetText(gameObject(), "DeclineButton/Text",
                       challengeActive ? "Tap to go home" : "Tap to restart");
}

// The circle empties over the offer's 10 seconds; then the offer fades away and
// only the decline button stays.
engine::Routine FailMenu::Countdown() {
  // The circle is only the picture of the timer: if the template lacks it, the wait and the
  // withdrawal still happen.
  if (auto* circle =
          ScreenParts::Get<engine::Image>(gameObject(), "SecondChance/HeartGroup/Circle")) {
    circle->fillAmount = 1;
    circleTweener = engine::TweenFill(*circle, 0, SECOND_CHANCE_TIMEOUT)
                        .SetEase(engine::Ease::Linear)
                        .SetUpdate(true);
  }
  co_await engine::WaitForSecondsRealtime{SECOND_CHANCE_TIMEOUT};
  if (reviveUseCount < MAX_REVIVE_USE_COUNT) WithdrawSecondChance();
}

void FailMenu::WithdrawSecondChance() {
  if (engine::OpacityGroup* group = secondChance.get()) {
    // Taps are refused at once while the picture takes 0.3 seconds to fade, so the offer counts as
    // over from the start of the fade.
    group->hitTest = false;
    engine::TweenFade(*group, 0, 0.3f).SetUpdate(true);
  }
}

bool FailMenu::SecondChanceOnOffer() const {
  const engine::OpacityGroup* group = secondChance.get();
  return group && group->hitTest && group->alpha > 0;
}

void FailMenu::KillCircleAnimation() {
  // The handle is emptied afterwards, so calling this again without a new tween does nothing.
  if (circleTweener.IsActive()) circleTweener.Kill();
  circleTweener = {};
}

void FailMenu::OnAdButtonPressed() {
  // Only while the offer is up: a faded offer must not take a late tap.
  engine::OpacityGroup* group = secondChance.get();
  // Without a SecondChance group the tap goes through, whereas SecondChanceOnOffer answers false
  // in that case.
  if (group && (!group->hitTest || group->alpha <= 0)) return;
  // The reward only raises the Revive event; the listener added in Start does the counting. The
  // callback captures nothing, so it does not depend on this menu still existing.
  ScreenAds::ShowRewardedAd(challengeActive ? "challenge-second-chance" : "second-chance", [] {
    if (EventManager::instance) EventManager::instance->Call<Progression::Revive>();
  });
  // Stops the clock so that the offer cannot run out during the video. The offer itself is left
  // up, so after a video without a reward it can be tapped again with no time limit.
  KillCircleAnimation();
  StopAllRoutines();
}

void FailMenu::OnRestartPressed() {
  if (SceneTransitionManager::instance) SceneTransitionManager::instance->RestartGameScene();
  if (InChallenge() && UiManagerBase::main) {
    // Passes the active challenge's 1-based number. Outside a challenge the restart is all that
    // happens.
    UiManagerBase::main->Invoke("ShowChallengeAfterSceneLoad",
                                {ChallengesManager::instance->GetActiveChallengeNumber()});
  }
}

// A back press while the second chance is on offer declines the offer only, so one stray press
// cannot throw it away; once it has run out or been declined, back restarts like the button.
bool FailMenu::HandleBackButton() {
  if (SecondChanceOnOffer()) {
    KillCircleAnimation();
    // Stops the countdown before withdrawing, so that it cannot start a second fade later.
    StopAllRoutines();
    WithdrawSecondChance();
  } else {
    OnRestartPressed();
  }
  return true;
}
