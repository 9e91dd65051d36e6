#pragma once
// What the common screens (start menu, in-game controls, win menu) read from configuration.
#include "engine/assets/ConfigAsset.h"
#include "engine/assets/TypeRegistry.h"
#include "ui/screens/StartMenu.h"

class CommonUiConfig : public engine::ConfigAsset {
  ENGINE_CONFIG(CommonUiConfig)
 public:
  static constexpr const char* CONFIG_PATH = "configs/CommonUiConfig";

  int startMenuMinLevel = 3;  // from this level on the start menu shows its extra content
  StartMenu::BottomButtonList startMenuBottomButtons;
  bool hasStartOverlay = false;
  bool showRestartButton = true;
  bool showSkipLevelButton = true;
  bool showLevelRewardsMultiplier = true;

  static void Reflect(engine::Fields<CommonUiConfig>& f);
};
