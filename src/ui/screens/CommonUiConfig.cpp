/*
 * Lists the configuration's fields under string names for the engine's field codec. A new field
 * needs an entry here besides its declaration, and the names must match those in the stored asset.
 */
#include "ui/screens/CommonUiConfig.h"

#include "engine/assets/FieldCodec.h"

void CommonUiConfig::Reflect(engine::Fields<CommonUiConfig>& f) {
  f.Add("startMenuMinLevel", &CommonUiConfig::startMenuMinLevel)
      .Add("startMenuBottomButtons", &CommonUiConfig::startMenuBottomButtons)
      .Add("hasStartOverlay", &CommonUiConfig::hasStartOverlay)
      .Add("showRestartButton", &CommonUiConfig::showRestartButton)
      .Add("showSkipLevelButton", &CommonUiConfig::showSkipLevelButton)
      .Add("showLevelRewardsMultiplier", &CommonUiConfig::showLevelRewardsMultiplier);
}

ENGINE_REGISTER_CONFIG(CommonUiConfig)
