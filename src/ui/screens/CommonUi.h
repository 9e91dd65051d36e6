#pragma once
// Holds the common screens' configuration for the start menu, the in-game controls and the win
// menu. Without a configuration set in the scene, a new asset's defaults apply.
#include "core/Singleton.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "ui/screens/CommonUiConfig.h"

class CommonUi : public engine::Component {
  ENGINE_COMPONENT(CommonUi)
 public:
  static inline ManagerInstance<CommonUi> instance;
  CommonUiConfig* config = nullptr;

  static void Reflect(engine::Fields<CommonUi>& f);

  const CommonUiConfig& Config() const;
  bool ShouldShowLevelRewardsMultiplier() const { return Config().showLevelRewardsMultiplier; }

  void Start() override;
  void OnDestroy() override;
};
