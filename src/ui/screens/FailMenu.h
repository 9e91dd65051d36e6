#pragma once
// The screen shown after the leader dies: the failed level or challenge, how
// far the level got, a new record, and a second chance (watch a video within 10
// seconds to revive), at most twice per level. Declining restarts the level, or
// in a challenge returns to the challenges menu. Its payload is the level's
// Fail record.
#include <any>

#include "core/events/ProgressionEvents.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/OpacityGroup.h"
#include "engine/ui/Text.h"
#include "ui/framework/UiElement.h"

class FailMenu : public UiElement {
  ENGINE_COMPONENT(FailMenu)
 public:
  static constexpr int MAX_REVIVE_USE_COUNT = 2;
  static constexpr float SECOND_CHANCE_TIMEOUT = 10.0f;

  engine::Ref<engine::Text> text;  // "ProgressInfo"
  engine::Ref<engine::OpacityGroup> secondChance;
  engine::Tween circleTweener;
  int reviveUseCount = 0;
  bool challengeActive = false;
  engine::Ref<engine::GameObject> banner;
  engine::Ref<engine::GameObject> bannerText;

  // Whether a death may be followed by a second chance.
  static bool OffersSecondChance(bool canRevive, int reviveUseCount, bool rewardedAdReady) {
    return canRevive && reviveUseCount < MAX_REVIVE_USE_COUNT && rewardedAdReady;
  }
  // The progress line: "42% Completed", or nothing at 0 %.
  static std::string ProgressLine(int progressPercent);

  bool OnShowRequiresData() override { return true; }
  void OnShow(const std::any& data) override;
  bool HandleBackButton() override;

  void OnAdButtonPressed();
  void OnRestartPressed();
  void KillCircleAnimation();

  void Start() override;

 private:
  void Show(const Events::Progression::Fail& fail);
  engine::Routine Countdown();
  void WithdrawSecondChance();
  bool SecondChanceOnOffer() const;
  bool listening_ = false;
};
