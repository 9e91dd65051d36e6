#pragma once
// The sea's trigger volume: a splash where something enters it. Dying on the way out is the
// fighters' own rule.
#include "engine/physics/Collider.h"
#include "game/GameplayTypes.h"

class Water : public engine::Component {
  ENGINE_COMPONENT(Water)
 public:
  engine::Template splashEffect;

  static void Reflect(engine::Fields<Water>& f);
  void OnTriggerEnter(engine::Collider& other) override;
};
