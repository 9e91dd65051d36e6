#pragma once
// A double pulse once a second, for ever, on unscaled time, while enabled.
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

class HeartbeatAnimation : public engine::Component {
  ENGINE_COMPONENT(HeartbeatAnimation)
 public:
  engine::Sequence heartbeatSequence;

  void OnEnable() override;
  void OnDisable() override { heartbeatSequence.Kill(); }
};
