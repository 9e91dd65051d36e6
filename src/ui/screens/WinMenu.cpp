/*
 * Runs the win screen from the banner to the restart of the game scene. Show resets the state of
 * the last win, finds the parts again and starts the timed routines; RewardSequence then brings up
 * either a plain reward button or a swinging multiplier with a claim button. A press, or the back
 * key, leads to PayReward, which adds the gems, plays the effects and ends in a skin offer or the
 * restart. The pressed flags tell these paths apart, and levelRewardGems must be worked out before
 * the swing or the payment uses it.
 */
#include "ui/screens/WinMenu.h"

#include <cmath>

#include "analytics/Analytics.h"
#include "core/App.h"
#include "core/EventManager.h"
#include "core/SceneTransitionManager.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiTweens.h"
#include "progression/ChallengesManager.h"
#include "progression/LevelManager.h"
#include "ui/framework/AnimatedUiElement.h"
#include "ui/framework/Ui.h"
#include "ui/hud/InventoryEffectsManager.h"
#include "ui/screens/ScreenAds.h"
#include "ui/screens/ScreenOffers.h"
#include "ui/screens/ScreenParts.h"
#include "ui/screens/WinReward.h"

namespace Progression = Events::Progression;
using engine::WaitForSecondsRealtime;

ENGINE_REGISTER_COMPONENT(WinMenu)

namespace {

ChallengesManager* Challenges() {
  return ChallengesManager::instance;
}

bool InChallenge() {
  return Challenges() && Challenges()->IsAnyChallengeActive();
}

void Appear(engine::GameObject* object) {
  if (object) Ui::PlayAppearAnimation(*object);
}

void Disappear(engine::GameObject* object) {
  if (object) Ui::PlayDisappearAnimation(*object);
}

void ActivateAndAppear(engine::GameObject* object) {
  ScreenParts::SetActive(object, true);
  Appear(object);
}

// Sends particles from the middle of the pressed part to the counter; their number is chosen apart
// from the number of gems paid, which goes out through RaiseAddGems.
void SendGems(engine::GameObject* from, int particles) {
  if (InventoryEffectsManager::instance && from && particles > 0) {
    InventoryEffectsManager::instance->AddGems(ScreenParts::Position(from), particles);
  }
}

void RaiseAddGems(int count) {
  if (EventManager::instance) EventManager::instance->Call(Progression::AddGems(count));
}

void RestartGameScene() {
  if (SceneTransitionManager::instance) SceneTransitionManager::instance->RestartGameScene();
}

engine::OpacityGroup* GroupOf(engine::GameObject* object) {
  return object ? object->GetComponent<engine::OpacityGroup>() : nullptr;
}

}  // namespace

void WinMenu::Start() {
  // OnShow calls this too, so that the buttons work whichever comes first. Without the flag each
  // button would be bound twice.
  if (bound_) return;
  bound_ = true;
  // The plain reward has two buttons, one for each layout: RewardButton when there is no
  // multiplier, ClaimNoThanksButton beside the swinging one. Both pay the same.
  ScreenParts::Bind(ScreenParts::Child(*this, "RewardButton"), [this] { OnGetRewardsPressed(); });
  ScreenParts::Bind(ScreenParts::Child(*this, "ClaimNoThanksButton"),
                    [this] { OnGetRewardsPressed(); });
  ScreenParts::Bind(ScreenParts::Child(*this, "ClaimButton"), [this] { OnClaimPressed(); });
  ScreenParts::Bind(ScreenParts::Child(*this, "NextButton"), [this] { OnNextPressed(); });
  ScreenParts::Bind(ScreenParts::Child(*this, "SkinOffer/DeclineButton"),
                    [this] { OnSkinOfferDeclined(); });
  ScreenParts::Bind(ScreenParts::Child(*this, "SkinOffer/AcceptButton"),
                    [this] { OnSkinOfferAccepted(); });
  ScreenParts::Bind(ScreenParts::Child(*this, "InstagramOffer/Panel/Button"),
                    [this] { OnInstagramOfferAccepted(); });
  ScreenParts::Bind(ScreenParts::Child(*this, "ChestRoomOffer/Button"),
                    [this] { OnChestRoomButtonPressed(); });
}

void WinMenu::OnShow(const std::any& data) {
  Start();
  const auto* win = PayloadAs<Progression::Win>(data);
  // A missing payload counts as a win without reward, which leaves just the Next button as the way
  // on.
  Show(win ? *win : Progression::Win(0, false, 0));
}

void WinMenu::Show(const Progression::Win& win) {
  // Routines left from an earlier showing would otherwise pop up buttons or restart the scene in
  // the middle of this one.
  StopAllRoutines();
  win_ = win;
  wasChallenge = InChallenge();

  banner = ScreenParts::Child(*this, "Banner");
  texts = ScreenParts::Child(*this, "Banner/Texts");
  ScreenParts::SetActive(texts.get(), false);
  ScreenParts::SetText(texts.get(), "Text",
                       wasChallenge ? "Challenge\nComplete" : "Level\nComplete");
  // For a common level the number shown is one below the manager's, which is taken to have moved
  // on to the next level: at 8 the banner says 7. Without a manager it says 0.
  int number = wasChallenge
                   ? Challenges()->GetActiveChallengeNumber()
                   : (LevelManager::instance ? LevelManager::instance->commonLevelNumber - 1 : 0);
  ScreenParts::SetText(texts.get(), "LevelNumber", std::to_string(number));
  ScreenParts::PopIn(banner.get(), 0.25f);
  StartRoutine(ShowTexts(0.5f));

  perfect = ScreenParts::Child(*this, "Perfect");
  ScreenParts::SetActive(perfect.get(), false);
  wasPerfect = win.perfect;
  if (wasPerfect && !wasChallenge) StartRoutine(ShowPerfect(win.perfectReward));

  // Each showing starts unpaid. Flags left from the last win would make OnGetRewardsPressed and
  // OnClaimPressed return at once.
  rewardsButtonPressed = claimButtonPressed = adRewardClaimed = false;

  rewardButton = ScreenParts::Child(*this, "RewardButton");
  claimButton = ScreenParts::Child(*this, "ClaimButton");
  claimNoThanksButton = ScreenParts::Child(*this, "ClaimNoThanksButton");
  oscillator = ScreenParts::Child(*this, "Oscillator");
  oscillatorPointer = ScreenParts::Child(oscillator.get(), "Pointer");
  nextButton = ScreenParts::Child(*this, "NextButton");
  for (engine::GameObject* part : {rewardButton.get(), claimButton.get(), claimNoThanksButton.get(),
                                   oscillator.get(), nextButton.get()}) {
    ScreenParts::SetActive(part, false);
  }
  ScreenParts::SetInteractable(nextButton.get(), true);

  skinOffer = ScreenParts::Get<engine::OpacityGroup>(gameObject(), "SkinOffer");
  chestRoomOffer = ScreenParts::Get<engine::OpacityGroup>(gameObject(), "ChestRoomOffer");
  instagramOffer = ScreenParts::Get<engine::OpacityGroup>(gameObject(), "InstagramOffer");
  for (engine::OpacityGroup* offer :
       {skinOffer.get(), chestRoomOffer.get(), instagramOffer.get()}) {
    if (offer) offer->gameObject()->SetActive(false);
  }
  shouldShowChestRoom = false;
  shouldShowSkinOffer = ScreenOffers::ShouldShowSkinOffer();

  // A challenge pays only when it was finished for the first time. On a repeat no button comes up:
  // the banner stays for 1.7 s and the scene restarts by itself.
  paysReward_ = !wasChallenge || Challenges()->WasCurrentChallengeFinishedForFirstTime();
  if (!paysReward_) {
    StartRoutine(RestartAfter(1.7f));
  } else {
    StartRoutine(RewardSequence(win));
  }
}

engine::Routine WinMenu::ShowTexts(float delay) {
  co_await WaitForSecondsRealtime{delay};
  ActivateAndAppear(texts.get());
}

engine::Routine WinMenu::ShowPerfect(int perfectRewardGems) {
  co_await WaitForSecondsRealtime{0.4f};
  // The reward label is made ready at alpha 0 before its parent is activated, so it does not flash
  // up before its fade, which starts 0.3 s later.
  perfectReward = ScreenParts::Get<engine::OpacityGroup>(perfect.get(), "Reward");
  if (engine::OpacityGroup* reward = perfectReward.get()) {
    reward->gameObject()->SetActive(true);
    ScreenParts::SetText(reward->gameObject(), "Text", "+" + std::to_string(perfectRewardGems));
    reward->alpha = 0;
    engine::TweenFade(*reward, 1, 0.5f).SetDelay(0.3f);
  }
  ActivateAndAppear(perfect.get());
}

bool WinMenu::WithMultiplier() const {
  return App::AreAdsEnabled() && ScreenParts::Config().showLevelRewardsMultiplier;
}

// Counted from the win, an Instagram offer comes up at 0.8 s, the plain or Next button at 0.9 s,
// the multiplier with its claim button at 1.1 s and the button to decline it at 2.1 s. The record
// is taken by value because the routine outlives the call that started it.
engine::Routine WinMenu::RewardSequence(Progression::Win win) {
  co_await WaitForSecondsRealtime{0.8f};
  if (!shouldShowChestRoom && !shouldShowSkinOffer && !wasChallenge &&
      ScreenOffers::ShouldShowInstagramOffer()) {
    ScreenOffers::OnShowInstagramOffer();
    if (engine::OpacityGroup* offer = instagramOffer.get()) Ui::Show(*offer, false, true, 1);
  }
  co_await WaitForSecondsRealtime{0.1f};
  if (win.reward <= 0) {
    ActivateAndAppear(nextButton.get());
    co_return;
  }
  // Must be set before StartSwing, whose first UpdateMultiplier already writes the product onto
  // the claim button.
  levelRewardGems = WinReward::LevelRewardGems(win.reward, win.perfect, win.perfectReward);
  if (!WithMultiplier()) {
    ScreenParts::SetText(rewardButton.get(), "Text", std::to_string(win.reward));
    ActivateAndAppear(rewardButton.get());
    co_return;
  }
  co_await WaitForSecondsRealtime{0.2f};
  StartSwing();
  ActivateAndAppear(oscillator.get());
  ActivateAndAppear(claimButton.get());
  co_await WaitForSecondsRealtime{1};
  // A player who has already been paid within that second gets no button to take the plain reward.
  if (!adRewardClaimed && !rewardsButtonPressed) {
    ScreenParts::SetText(claimNoThanksButton.get(), "Text", std::to_string(levelRewardGems));
    if (engine::OpacityGroup* group = GroupOf(claimNoThanksButton.get())) {
      Ui::Show(*group, true, true, 0.5f);
    }
  }
}

// The pointer swings between its start and the mirror of it, on game time;
// every step updates the multiplier under it.
void WinMenu::StartSwing() {
  auto* rect = oscillatorPointer ? oscillatorPointer->GetComponent<engine::UiRect>() : nullptr;
  if (!rect) return;
  // Ends a swing that is still running, so that two tweens never move the pointer at once.
  StopSwing();
  // An x of 0 means that no start has been stored yet. The first swing stores the pointer's place;
  // later ones put it back there, since a stopped pointer can stand anywhere and its mirror would
  // then give a different range. From -200 it swings to 200 in one second and back.
  if (oscillatorPointerInitialPosition.x != 0) {
    rect->anchoredPosition = oscillatorPointerInitialPosition;
  } else {
    oscillatorPointerInitialPosition = rect->anchoredPosition;
  }
  ScreenParts::SetActive(oscillator.get(), true);
  UpdateMultiplier();
  engine::TweenAnchorPosX(*rect, -oscillatorPointerInitialPosition.x, 1)
      .SetEase(engine::Ease::InOutQuad)
      .SetLoops(-1, engine::LoopType::Yoyo)
      .OnUpdate([this] { UpdateMultiplier(); });
}

void WinMenu::StopSwing() {
  if (auto* rect =
          oscillatorPointer ? oscillatorPointer->GetComponent<engine::UiRect>() : nullptr) {
    engine::Tween::Kill(rect);
  }
}

void WinMenu::UpdateMultiplier() {
  auto* rect = oscillatorPointer ? oscillatorPointer->GetComponent<engine::UiRect>() : nullptr;
  if (!rect) return;
  oscillatorMultiplier = WinReward::MultiplierAt(rect->anchoredPosition.x);
  if (auto* label = ScreenParts::Get<engine::Text>(claimButton.get(), "MultiplierIndicator/Text")) {
    std::string indicator = "<size=70%>x</size>" + std::to_string(oscillatorMultiplier);
    // This runs on every step of the swing, while the multiplier changes only when the pointer
    // enters another segment, so the label is written only then.
    if (label->text != indicator) label->text = indicator;
  }
  // Shows what a claim would pay now: 40 gems under a multiplier of 3 read 120.
  ScreenParts::SetText(claimButton.get(), "Text",
                       std::to_string(levelRewardGems * oscillatorMultiplier));
}

void WinMenu::OnGetRewardsPressed() {
  // The plain buttons and the back key all come through here, and the flag lets only the first of
  // them pay.
  if (rewardsButtonPressed) return;
  rewardsButtonPressed = true;
  StartRoutine(PayReward(false));
}

void WinMenu::OnClaimPressed() {
  if (rewardsButtonPressed || claimButtonPressed) return;
  claimButtonPressed = true;
  StopSwing();
  UpdateMultiplier();  // the pointer stops where it is drawn, and that segment is what it pays
  // The ad's callbacks can arrive after the menu is gone, so they hold a Ref and test it instead
  // of using this.
  engine::Ref<WinMenu> self = this;
  ScreenAds::ShowRewardedAd(
      "level-reward-multiplier",
      [self] {
        if (!self) return;
        self->adRewardClaimed = true;
        self->StartRoutine(self->PayReward(true));
      },
      [self] {
        // Without the reward the claim button works again. The pointer stays where it stopped, so
        // another try offers the same multiplier.
        if (self) self->claimButtonPressed = false;
      });
}

engine::Routine WinMenu::PayReward(bool claimed) {
  // Read before the first wait, together with the payment: the gems are added at once, and the
  // rest of the routine is only show and timing.
  int multiplier = claimed ? oscillatorMultiplier : 1;
  int gems = multiplier * levelRewardGems;
  RaiseAddGems(gems);
  Analytics::OnEarnGems(gems, wasChallenge ? Analytics::GemSource::CHALLENGE_REWARD
                                           : Analytics::GemSource::LEVEL_REWARD);
  if (wasPerfect && !wasChallenge) {
    if (engine::OpacityGroup* reward = perfectReward.get()) {
      SendGems(reward->gameObject(),
               WinReward::Particles(WinReward::PERFECT_PARTICLES, multiplier));
      engine::TweenFade(*reward, 0, 0.5f);
    }
  }
  float extraWait = WinReward::ClaimedExtraWait(claimed, multiplier);
  // Chooses the same layout as RewardSequence, so the parts taken away are the ones that were
  // brought up.
  if (WithMultiplier()) {
    SendGems(claimed ? claimButton.get() : claimNoThanksButton.get(),
             WinReward::Particles(WinReward::REWARD_PARTICLES, multiplier));
    if (engine::OpacityGroup* group = GroupOf(claimNoThanksButton.get())) {
      Ui::Hide(*group, true, false, 1);
    }
    Disappear(claimButton.get());
    Disappear(oscillator.get());
    StopSwing();
  } else {
    SendGems(rewardButton.get(), WinReward::REWARD_PARTICLES);
    Disappear(rewardButton.get());
  }
  // The skin offer follows 0.8 s after the payment and leaves the restart to the player's answer;
  // without one the scene restarts after 1.6 s. Both waits grow by extraWait.
  if (shouldShowSkinOffer && !wasChallenge) {
    co_await WaitForSecondsRealtime{extraWait + 0.8f};
    ShowSkinOffer();
  } else {
    co_await WaitForSecondsRealtime{extraWait + 1.6f};
    RestartGameScene();
  }
}

engine::Routine WinMenu::RestartAfter(float seconds) {
  co_await WaitForSecondsRealtime{seconds};
  RestartGameScene();
}

void WinMenu::ShowSkinOffer() {
  ScreenOffers::OnShowSkinOffer();
  if (engine::OpacityGroup* offer = skinOffer.get()) Ui::Show(*offer, false, true, 1);
}

void WinMenu::OnSkinOfferDeclined() {
  if (engine::OpacityGroup* offer = skinOffer.get()) Ui::Hide(*offer, false, true, 1);
  RestartGameScene();
}

// Back takes the plain reward and goes on, declining whatever is offered; a reward already being
// paid goes on by itself.
bool WinMenu::HandleBackButton() {
  // Has to be tested first: the offer comes up after a payment, when a pressed flag is still set,
  // and the next branch would swallow the key and leave the player on the offer.
  if (skinOffer && skinOffer->gameObject()->activeSelf()) {
    OnSkinOfferDeclined();
  } else if (rewardsButtonPressed || claimButtonPressed) {
    return true;
  } else if (win_.reward > 0 && paysReward_) {
    StopAllRoutines();  // the buttons still to come would offer what is now taken
    // Back may come before RewardSequence has got as far as working this out, in the first 0.9 s.
    // The routines are stopped before the press and not after it, as that would stop PayReward
    // too.
    levelRewardGems = WinReward::LevelRewardGems(win_.reward, win_.perfect, win_.perfectReward);
    OnGetRewardsPressed();
  } else {
    OnNextPressed();
  }
  return true;
}

void WinMenu::OnChestRoomButtonPressed() {
  if (engine::OpacityGroup* offer = chestRoomOffer.get()) Ui::Hide(*offer, false, true, 1);
}

void WinMenu::OnNextPressed() {
  auto* button = nextButton ? nextButton->GetComponent<engine::Button>() : nullptr;
  // The first press disables the button, so a second one during the transition does not ask for
  // another restart. A menu without that button is not held up here.
  if (button && !button->interactable()) return;
  ScreenParts::SetInteractable(nextButton.get(), false);
  RestartGameScene();
}

void WinMenu::OnInstagramOfferAccepted() {
  // Unlike the reward flags, this one is not reset in Show: the same menu object pays for the
  // visit once, however often it is shown.
  if (instagramOfferAcceptedOnce) return;
  instagramOfferAcceptedOnce = true;
  Analytics::OnInstagram();
  ScreenOffers::OnInstagramOfferAccepted();
  StartRoutine(OpenInstagramAccount());
  StartRoutine(InstagramReward());
}

engine::Routine WinMenu::InstagramReward() {
  co_await WaitForSecondsRealtime{0.3f};
  // The gems are added before the panel is looked up, so they are paid even if the offer has no
  // panel to send particles from.
  RaiseAddGems(INSTAGRAM_REWARD);
  engine::OpacityGroup* offer = instagramOffer.get();
  engine::Transform* panel =
      offer && offer->transform().childCount() > 0 ? offer->transform().GetChild(0) : nullptr;
  if (panel) {
    SendGems(&panel->gameObject(), WinReward::REWARD_PARTICLES);
    if (auto* animated = panel->gameObject().GetComponent<AnimatedUiElement>()) {
      animated->Disappear(false);
    }
  }
  Analytics::OnEarnGems(INSTAGRAM_REWARD, Analytics::GemSource::SOCIAL);
}

// The deep link opens the Instagram app, which pauses the game; when nothing
// paused it within a second the app is missing and the account's web page opens
// instead.
engine::Routine WinMenu::OpenInstagramAccount() {
  // Cleared before the link is opened: the pause can come at any time after that, and clearing it
  // later could wipe it out.
  gameLostFocus = false;
  const std::string& id = App::GetInstagramId();
  ScreenOffers::OpenUrl("instagram://user?username=" + id);
  co_await WaitForSecondsRealtime{1};
  if (!gameLostFocus) ScreenOffers::OpenUrl("https://www.instagram.com/" + id + "/");
}

void WinMenu::OnApplicationPause(bool paused) {
  // Coming back does not clear the flag. A player who returns within the second would otherwise
  // get the web page as well.
  if (paused) gameLostFocus = true;
}
