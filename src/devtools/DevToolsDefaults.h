#pragma once
// The tunables and live values every developer build starts with: the time scale and the main
// camera's field of view as sliders, and the gem balance and the level time in the value list.
#include "engine/core/Component.h"

class DevToolsDefaults : public engine::Component {
  ENGINE_COMPONENT(DevToolsDefaults)
 public:
  void Start() override;
};
