#pragma once
// The gem balance, and the gems picked up one by one in the current level. Gems are credited
// and debited only through the AddGems and SpendGems events.
#include "core/Singleton.h"
#include "engine/core/Component.h"

class GemManager : public engine::Component {
  ENGINE_COMPONENT(GemManager)
 public:
  static constexpr int SAVE_FILE_VERSION = 0;
  static constexpr const char* SAVE_FILE_NAME = "gems.bin";
  static constexpr const char* LOADING_STEP_NAME = "GemManager";

  static inline ManagerInstance<GemManager> instance;

  int gemCount = 0;
  int currentLevelGemsCollected = 0;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The loading step.
  void Init();
  void Load();
  void Save() const;

  void OnStart() { currentLevelGemsCollected = 0; }
  void OnAddGems(int count);
  void OnSpendGems(int count);
  // A level's end: the single gems picked up in it reach the file.
  void OnLevelEnd();

  int GetGemCount() const { return gemCount; }
  int GetCurrentLevelCollectedGemCount() const { return currentLevelGemsCollected; }

 private:
  void RegisterCommands();
  void RaiseGemCountChanged() const;
  void SetGemsCommand(int count);
  static void AddGemsCommand(int count);
  void SpendGemsCommand(int count) const;
};
