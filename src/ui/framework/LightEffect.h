#pragma once
// A shine that sweeps across its parent: the child "Light" crosses from just outside the left
// edge to just outside the right edge every 2.75 seconds, on unscaled time.
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

class LightEffect : public engine::Component {
  ENGINE_COMPONENT(LightEffect)
 public:
  engine::Sequence lightSequence;

  void OnEnable() override;
  void OnDisable() override { lightSequence.Kill(); }
};
