#pragma once
// Holds the configuration of the level sequence for everyone who reads it.
#include "core/Singleton.h"
#include "engine/core/Component.h"
#include "progression/ProgressionConfig.h"

class Progression : public engine::Component {
  ENGINE_COMPONENT(Progression)
 public:
  static inline ManagerInstance<Progression> instance;

  ProgressionConfig* config = nullptr;

  void Start() override;
  void OnDestroy() override;

  static void Reflect(engine::Fields<Progression>& f);
};
