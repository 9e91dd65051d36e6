#pragma once
// The game's UI manager: decides which screens are up at every moment of a level, from the
// level's game events. Ready screen at Init (start menu and level number, the challenge start
// screen, or the bonus banner), in-game controls after the first tap, a flash and the win or
// bonus-win menu on a win, the fail menu 0.6 s after a death, play again on a revive. It also
// opens and closes the settings and challenges menus, shows messages and the wait overlay, says
// whether a tap may start the level and passes the back key down its stack.
#include <functional>
#include <string>

#include "core/GameManager.h"
#include "core/Singleton.h"
#include "core/events/ProgressionEvents.h"
#include "engine/core/Routine.h"
#include "ui/framework/UiManagerBase.h"

class GemGroup;
class KeyGroup;

class UiManager : public UiManagerBase, public GameUiQueries {
  ENGINE_COMPONENT(UiManager)
 public:
  static inline ManagerInstance<UiManager> instance;
  // The HUD's parts below the UI root.
  static constexpr const char* INVENTORY_PATH = "Inventory";
  static constexpr const char* INVENTORY_EFFECTS_PATH = "InventoryEffects";
  static constexpr const char* GEMS_PATH = "Inventory/Gems";
  static constexpr const char* KEYS_PATH = "Inventory/Keys";
  // The opaque band behind the top rows (coins, level and stones; gems and the start menu's
  // buttons): the camera frames the level below it.
  static constexpr const char* TOP_BAR_PATH = "Canvas/Top Bar";

  bool hasGemGroup = true;
  bool hasKeyGroup = false;
  bool hasScoreGroup = false;
  bool hasProgressBar = false;
  engine::Ref<GemGroup> gemGroup;
  engine::Ref<KeyGroup> keyGroup;
  int challengeToShowAfterSceneLoad = -1;  // 1-based; -1: none
  bool wasBonusLevel = false;
  bool wasChallenge = false;
  bool bonusLevelIndicatorDisappeared = false;

  static void Reflect(engine::Fields<UiManager>& f);

  bool CanStartGame() override;
  bool HandleBackButtonPress() override { return UiManagerBase::HandleBackButtonPress(); }

  void OnRoadMapHide();
  void ShowSettingsMenu();
  void HideSettingsMenu();
  void ShowChallengesMenu();
  void HideChallengesMenu();
  void ShowMessage(const std::string& message);
  void OnAdRequested();
  void OnAdRequestOver();
  void ShowChallengeAfterSceneLoad(int challengeNumber) {
    challengeToShowAfterSceneLoad = challengeNumber;
  }

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 protected:
  void Init() override;

 private:
  void RegisterCommands();
  void OnLevelInit();
  void OnWin(const Events::Progression::Win& record);
  void OnRevive();
  void FlashScreen();
  void ShowGemAndKeyGroups();
  engine::Routine BonusBannerRoutine();
  engine::Routine ChallengeStartRoutine(float delay);
  engine::Routine OnStartRoutine();
  engine::Routine FailRoutine(Events::Progression::Fail record);
};
