#pragma once
// The win screen of a bonus level: the gems collected in it, and ten times as many for a video.
#include "core/Singleton.h"
#include "engine/core/Routine.h"
#include "ui/framework/UiElement.h"

class BonusWinMenu : public UiElement {
  ENGINE_COMPONENT(BonusWinMenu)
 public:
  static inline ManagerInstance<BonusWinMenu> instance;
  static constexpr int CLAIM_MULTIPLIER = 10;

  engine::Ref<engine::GameObject> banner;
  engine::Ref<engine::GameObject> texts;
  engine::Ref<engine::GameObject> collectedGroup;
  engine::Ref<engine::GameObject> claimButton;
  engine::Ref<engine::GameObject> noThanksButton;
  int collectedGems = 0;

  // The gems a claim adds: nine times the collected ones, which are already in the balance.
  static int ClaimGems(int collected) { return collected * (CLAIM_MULTIPLIER - 1); }
  static std::string ClaimText() {
    return "CLAIM <size=80%>x</size>" + std::to_string(CLAIM_MULTIPLIER);
  }

  bool Showing() const { return showing_; }

  void OnShow() override;
  void OnHide() override { showing_ = false; }
  void OnClaimPressed();
  void OnNoThanksPressed();

  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine ShowSequence();
  engine::Routine RestartAfter(float seconds);
  bool showing_ = false;
  bool bound_ = false;
};
