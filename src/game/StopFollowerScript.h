#pragma once
// A volume that travels with the leader: defenders chasing the leader out of it give up, and
// idle defenders of the leader's fight entering it are drawn in.
#include "engine/physics/Collider.h"
#include "game/GameplayTypes.h"

class StopFollowerScript : public engine::Component {
  ENGINE_COMPONENT(StopFollowerScript)
 public:
  static inline float followDistance = 100;
  ObjectRef player;

  static void Reflect(engine::Fields<StopFollowerScript>& f);
  void Start() override;
  void Update() override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnTriggerEnter(engine::Collider& other) override;
};
