#pragma once
// A double pulse once a second, for ever, on unscaled time, while enabled; with a sound named, the
// sound (an effect of the "default" configuration) beats with every double pulse.
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

class HeartbeatAnimation : public engine::Component {
  ENGINE_COMPONENT(HeartbeatAnimation)
 public:
  engine::Sequence heartbeatSequence;
  std::string sound;

  static void Reflect(engine::Fields<HeartbeatAnimation>& f);
  void OnEnable() override;
  void OnDisable() override { heartbeatSequence.Kill(); }
};
