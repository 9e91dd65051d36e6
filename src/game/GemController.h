#pragma once
// The gem prop: a pooled pickup worth one gem to the leader who walks into it.
#include "game/PropPickup.h"

class GemController : public PropPickup {
  ENGINE_COMPONENT(GemController)
 public:
  static constexpr float ROTATE_SPEED = 90;

  bool destroyed = false;
  engine::Vec3 angles{0, 0, 0};
  ObjectRef model;
  ObjectRef collectEffect;

  void Awake() override;
  void OnEnable() override;

 protected:
  void OnCollected() override;
};
