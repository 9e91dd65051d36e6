#pragma once
// What the game tells the analytics about itself: the id of the level being played.
#include <string>

#include "core/Singleton.h"
#include "engine/core/Component.h"

class AnalyticsExtensionsBase : public engine::Component {
 public:
  static inline ManagerInstance<AnalyticsExtensionsBase> instance;

  void Awake() override;
  void OnDestroy() override;

  virtual std::string GetCurrentLevelId() = 0;
};
