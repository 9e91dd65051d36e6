/*
 * Holds the state of two displays that run side by side: the score, whose changes wait in
 * scoreChanged for the next Update, and the verbal reward, which Update ends.
 */
#pragma once
// The level's score with a pop on every change, and the best score, shown until the level
// starts. A verbal reward ("Nice!", "Godlike!") can praise a feat above the score and add a bonus.
#include <array>
#include <string>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/OpacityGroup.h"
#include "engine/ui/Text.h"
#include "ui/framework/UiElement.h"

class ScoreGroup : public UiElement {
  ENGINE_COMPONENT(ScoreGroup)
 public:
  static inline const engine::Vec3 ADD_SCORE_SCALE{1.3f, 1.3f, 1};
  static constexpr float VERBAL_REWARD_DELAY = 0.0f;
  static constexpr float VERBAL_REWARD_DURATION = 1.0f;
  static constexpr float VERBAL_REWARD_SCALE_TIER_1 = 1.0f;
  static constexpr float VERBAL_REWARD_SCALE_TIER_2 = 1.15f;
  static constexpr float VERBAL_REWARD_SCALE_TIER_3 = 1.3f;
  static const std::array<const char*, 12> VERBAL_REWARDS_TIER_1;
  static const std::array<const char*, 17> VERBAL_REWARDS_TIER_2;
  static const std::array<const char*, 5> VERBAL_REWARDS_TIER_3;

  engine::Ref<engine::Text> scoreText;
  engine::Vec3 initialScale{1, 1, 1};
  engine::Tween scaleTweener;
  int score = 0;
  int highscore = 0;
  engine::Ref<engine::OpacityGroup> highscoreGroup;
  bool scoreChanged = false;

  engine::Ref<engine::Text> verbalReward;
  // This colour and the size below are replaced in Start by those of the text itself, if it is
  // found.
  engine::Color defaultVerbalRewardColor = engine::Color::White();
  float initialVerbalRewardFontSize = 40;
  bool verbalRewardActive = false;
  // In unscaled seconds, and read only while verbalRewardActive is set.
  double verbalRewardEndTime = 0;
  int lastVerbalRewardTier = -1;
  // Raised when a reward ends, so a running one does not count yet; 0 means none has ended since
  // Reset.
  int bestVerbalTierSeen = 0;
  // The last text drawn in each tier, or -1 for none. Reset leaves these alone, so a text is not
  // repeated across levels either.
  int lastTier1VerbalRewardTextIndex = -1;
  int lastTier2VerbalRewardTextIndex = -1;
  int lastTier3VerbalRewardTextIndex = -1;
  engine::Ref<engine::OpacityGroup> specialAddedScoreGroup;
  engine::Tween specialScoreScaleTweener;
  engine::Vec3 initialSpecialAddedScorePosition{0, 0, 0};
  float initialSpecialAddedScoreFontSize = 40;

  void Start() override;
  void Update() override;

 private:
  void Reset();
  void OnStart();
  void ShowVerbalReward(int tier);
  void ShowAddedScore(int added, float scale);
};
