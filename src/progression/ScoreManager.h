#pragma once
// The running score of consecutive won levels, the best score ever reached, and the multiplier
// that makes later levels worth more. Score events are ignored while a challenge is played.
#include "core/Singleton.h"
#include "engine/core/Component.h"

class ScoreManager : public engine::Component {
  ENGINE_COMPONENT(ScoreManager)
 public:
  static constexpr int SAVE_FILE_VERSION = 0;
  static constexpr const char* SAVE_FILE_NAME = "score.bin";
  static constexpr const char* LOADING_STEP_NAME = "ScoreManager";

  static inline ManagerInstance<ScoreManager> instance;

  int score = 0;
  int highscore = 0;
  int scoreBeforeFail = 0;  // the score at the last fail, for a revive
  int scoreMultiplier = 1;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The loading step.
  void Init() { Load(); }
  void Load();
  void Save() const;

  void OnStart();
  void OnAddScore(int count);
  void OnWin();
  void OnFail();
  void OnRevive();

  int GetScore() const { return score; }
  int GetHighscore() const { return highscore; }
  int GetScoreMultiplier() const { return scoreMultiplier; }
  // Whether the score lost at the last fail was a new best.
  bool IsHighscore() const { return scoreBeforeFail > 0 && scoreBeforeFail >= highscore; }
  void UpdateHighscore();

  // The multiplier of a level: the sum, over ranges of levels with growing intervals, of the
  // multiples of each range's interval up to the level.
  static int CalculateScoreMultiplier(int levelNumber);
  static int GetAddedScoreMultiplierForRange(int levelNumber, int rangeStart, int rangeEnd,
                                             int interval);

 private:
  static bool IsChallengeActive();
};
