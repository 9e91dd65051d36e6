#pragma once
// Which level is played next, and the player's place in the sequence across runs.
//
// Common levels are played in order; after the last one the repeatable ones come back in a
// fixed shuffled order, so level numbers grow without end while the assets are reused. Bonus
// levels are inserted after a random number of common wins; a challenge level, when one is
// active, takes precedence over both. At every level initialisation the manager raises
// LoadLevel with the kind and the asset number.
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "core/events/LevelType.h"
#include "engine/core/Component.h"
#include "progression/ProgressionConfig.h"

class LevelManager : public engine::Component {
  ENGINE_COMPONENT(LevelManager)
 public:
  using LevelType = ::LevelType;

  struct Level {
    bool isUnique = false;  // played only in the first pass, never repeated
  };

  static constexpr int SAVE_FILE_VERSION = 0;
  static constexpr const char* SAVE_FILE_NAME = "progress.bin";
  static constexpr int SHUFFLE_SEED = 1997;
  static constexpr const char* LOADING_STEP_NAME = "LevelManager";
  // Far beyond any player's progress; keeps level numbers and their arithmetic clear of
  // overflow. A saved number outside 1 … MAX_LEVEL_NUMBER marks the file as damaged.
  static constexpr int MAX_LEVEL_NUMBER = 1'000'000;
  static constexpr bool IsLevelNumber(int n) { return n >= 1 && n <= MAX_LEVEL_NUMBER; }

  static inline ManagerInstance<LevelManager> instance;

  // Saved.
  int commonLevelNumber = 1;
  int currentLevelMaxProgressPercent = 0;
  int bonusLevelNumber = 1;
  // Per run.
  int currentLevelPerBonusCount = 0;
  int commonLevelsPlayedInSequence = 0;
  bool bonusActivated = false;
  bool isChallengeActivated = false;
  bool hasFailedLastLevel = false;
  std::vector<Level> levels;
  std::vector<int> shuffledLevelNumbers;
  LevelType loadedLevelType = LevelType::COMMON;
  int loadedLevelNumber = -1;
  int loadedRetargetedLevelNumber = -1;
  int chestRoomLastCloseInitCount = -1000;
  int initCount = 0;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The loading step.
  void Init();
  void Load();
  void Save() const;

  void OnPreInit();
  void OnWin();
  void OnFail(int progressPercent);
  void OnChestRoomJustClosed() { chestRoomLastCloseInitCount = initCount; }
  // Jumps to a level (console); ignored until the game scene has loaded.
  void _OverrideLevel(LevelType type, int level);
  // The console's level and bonus commands: refuses a number outside the sequence.
  void OverrideLevelCommand(LevelType type, int level);

  bool IsBonusLevel() const { return bonusActivated; }
  int GetLevelNumber() const { return commonLevelNumber; }
  int GetCommonLevelNumber() const { return commonLevelNumber; }
  int GetBonusLevelNumber() const { return bonusLevelNumber; }
  int GetCommonLevelCount() const;
  int GetBonusLevelCount() const;
  int GetRepeatableCommonLevelCount() const;
  int GetCurrentLevelMaxProgressPercent() const { return currentLevelMaxProgressPercent; }
  int GetPlaythroughIndex() const;

 private:
  const ProgressionConfig& Config() const;
  void RegisterListeners();
  void RegisterCommands();
  void RegisterQueries();
  int DrawLevelsPerBonus() const;
  void UpdateLevelStatus();
  int RetargetLevelNumber(LevelType type, int number);
  int RetargetCommon(int number);
  void InitShuffledLevelNumbers();
  bool IsGameSceneLoaded() const;

  bool shuffledLevelNumbersBuilt_ = false;
  ProgressionConfig emptyConfig_;  // stands in when the scene gives no configuration
};
