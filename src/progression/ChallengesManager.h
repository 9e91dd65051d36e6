#pragma once
// The challenge levels: which were finished at least once or unlocked by a video, which one is
// being played, and its end at the first restart after its try is over.
#include <memory>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "engine/core/Component.h"
#include "progression/ChallengeData.h"
#include "progression/ChallengeWinLevel.h"

class ChallengesManager : public engine::Component {
  ENGINE_COMPONENT(ChallengesManager)
 public:
  static constexpr int CHALLENGE_COUNT = 15;
  static constexpr int SAVE_FILE_VERSION = 1;
  static constexpr const char* SAVE_FILE_NAME = "challenges.bin";
  static constexpr const char* LOADING_STEP_NAME = "ChallengesManager";

  static inline ManagerInstance<ChallengesManager> instance;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The loading step.
  void Init();
  void Load();
  void Save() const;

  // Makes the challenge the active one and restarts the game scene to load its level.
  void StartChallenge(int index);
  ChallengeWinLevel* GetChallenge(int index) const;
  bool IsAnyChallengeActive() const { return activeChallenge != nullptr; }
  ChallengeWinLevel* GetActiveChallenge() const { return activeChallenge; }
  int GetActiveChallengeNumber() const;
  int GetChallengeIndex(const Challenge* challenge) const;
  void SetTryOver();
  bool HasAnyChallengeBeenPlayed() const { return hasPlayedAnyChallenge; }
  bool WasCurrentChallengeFinishedForFirstTime() const;
  static int GetChallengeCount() { return CHALLENGE_COUNT; }
  bool IsInitialized() const { return !challenges.empty(); }
  void SetChallengesData(std::vector<std::unique_ptr<ChallengeData>> data);
  std::string GetChallengeDescription(int index) const;
  void OnChallengeVideoWatched() const { Save(); }
  void OnChallengeFinished() const { Save(); }
  void OnGameSceneEnd();

 private:
  void EndAllChallenges();
  bool IsValidIndex(int index) const;

  std::vector<std::unique_ptr<ChallengeWinLevel>> challenges;
  ChallengeWinLevel* activeChallenge = nullptr;
  bool hasPlayedAnyChallenge = false;
  bool wasChallengeFinishedBeforeStart = false;
  std::vector<std::unique_ptr<ChallengeData>> challengesData;
};
