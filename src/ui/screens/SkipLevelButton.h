#pragma once
// The skip-level button: skips the level for a rewarded video. Play nearly
// stops (time scale 0.001) while the video is fetched and shown. Once every
// enemy house of the level is down the button pulses, so that a new player sees
// the way on.
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class SkipLevelButton : public engine::Component {
  ENGINE_COMPONENT(SkipLevelButton)
 public:
  static constexpr float SLOW_TIME_SCALE = 0.001f;

  void OnPressed();

  void Start() override;
  void Update() override;

 private:
  void CheckEnemyHouses();
  void SetPulsing(bool pulsing);
  bool listening_ = false;
  bool pulsing_ = false;
  bool levelHadEnemyHouses_ = false;
  double nextCheck_ = 0;
};
