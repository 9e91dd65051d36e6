#pragma once
// The key prop: a pooled pickup that bobs and rocks while it waits; the leader who walks into
// it collects one key.
#include "engine/tween/Tween.h"
#include "game/PropPickup.h"

class KeyController : public PropPickup {
  ENGINE_COMPONENT(KeyController)
 public:
  static constexpr float Y_MOVEMENT = 0.5f;
  static constexpr float MOVE_DURATION = 2.0f;
  static constexpr float ANGLE_CHANGE = 30.0f;
  static constexpr float ROTATE_DURATION = 1.1560693979263306f;

  bool initialized = false;
  ObjectRef model;
  engine::Vec3 initialModelPosition{0, 0, 0};

  void Init();
  // Each start from the pool: the bobbing and rocking begin again.
  void OnStart() override;
  // A key placed in the level, not taken from a pool, starts by itself.
  void Start() override;
  void OnDestroy() override;

 protected:
  void OnCollected() override;

 private:
  engine::Tween bob_, rock_;
};
