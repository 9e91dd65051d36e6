#pragma once
// The win screen of a common level or a challenge: a banner, the perfect bonus,
// and the level's gem reward, taken as it is or multiplied by watching a video
// while a pointer swings over a multiplier scale (it freezes at the press).
// Ends by restarting the game scene, which loads the next level. Also carries
// the skin and Instagram offers. Its payload is the level's Win record.
#include <any>

#include "core/events/ProgressionEvents.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/ui/OpacityGroup.h"
#include "ui/framework/UiElement.h"

class WinMenu : public UiElement {
  ENGINE_COMPONENT(WinMenu)
 public:
  static constexpr int INSTAGRAM_REWARD = 50;

  engine::Ref<engine::GameObject> banner;
  engine::Ref<engine::GameObject> texts;
  engine::Ref<engine::GameObject> perfect;
  engine::Ref<engine::GameObject> rewardButton;
  engine::Ref<engine::GameObject> nextButton;
  engine::Ref<engine::GameObject> claimButton;
  engine::Ref<engine::GameObject> claimNoThanksButton;
  engine::Ref<engine::GameObject> oscillator;
  engine::Ref<engine::GameObject> oscillatorPointer;
  engine::Ref<engine::OpacityGroup> perfectReward;
  bool rewardsButtonPressed = false;
  bool claimButtonPressed = false;
  bool adRewardClaimed = false;
  int levelRewardGems = 0;
  engine::Ref<engine::OpacityGroup> skinOffer;
  engine::Ref<engine::OpacityGroup> chestRoomOffer;
  engine::Ref<engine::OpacityGroup> instagramOffer;
  bool shouldShowChestRoom = false;
  bool shouldShowSkinOffer = false;
  bool wasChallenge = false;
  bool wasPerfect = false;
  bool instagramOfferAcceptedOnce = false;
  int oscillatorMultiplier = 1;
  engine::Vec2 oscillatorPointerInitialPosition{0, 0};
  bool gameLostFocus = false;

  bool OnShowRequiresData() override { return true; }
  void OnShow(const std::any& data) override;
  bool HandleBackButton() override;

  void OnGetRewardsPressed();
  void OnClaimPressed();
  void OnNextPressed();
  void OnSkinOfferDeclined();
  void OnSkinOfferAccepted() {}
  void OnInstagramOfferAccepted();
  void OnChestRoomButtonPressed();

  void Start() override;
  void OnApplicationPause(bool paused) override;

 private:
  void Show(const Events::Progression::Win& win);
  bool WithMultiplier() const;
  engine::Routine ShowPerfect(int perfectRewardGems);
  engine::Routine RewardSequence(Events::Progression::Win win);
  engine::Routine PayReward(bool claimed);
  engine::Routine RestartAfter(float seconds);
  engine::Routine InstagramReward();
  engine::Routine OpenInstagramAccount();
  void StartSwing();
  void StopSwing();
  void UpdateMultiplier();
  void ShowSkinOffer();
  engine::Routine ShowTexts(float delay);
  bool bound_ = false;
  Events::Progression::Win win_{0, false, 0};
  bool paysReward_ = true;  // false for a challenge finished before: it only goes on
};
