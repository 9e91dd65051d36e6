#pragma once
// The way in to the sound manager on the same object. The static PlaySound helpers are for
// gameplay and UI code that also runs in tests without any audio: they do nothing when there is
// no audio manager.
#include <map>
#include <string>
#include <vector>

#include "audio/PlayingSoundEffect.h"
#include "audio/SfxConfig.h"
#include "core/Singleton.h"
#include "engine/core/Component.h"

class SfxManager;

class AudioManager : public engine::Component {
  ENGINE_COMPONENT(AudioManager)
 public:
  static inline ManagerInstance<AudioManager> instance;
  // The id of the game's own effect configuration.
  static constexpr const char* GAME_SFX_CONFIG = "game";

  SfxManager* sfx = nullptr;
  // Further effect configurations (the game's own), registered with the sound manager.
  std::vector<SfxConfig*> sfxConfigs;
  // The level of the whole mix at the output, in decibels: the effects play at half volume
  // (VOLUME_MULTIPLIER), so the game's mix is lifted to peak near full scale.
  float outputGainDb = 0;

  static SfxManager* Sfx() { return instance ? instance->sfx : nullptr; }
  // The effect from the "default" configuration, or from the configuration config.
  static PlayingSoundEffect PlaySound(const std::string& id);
  static PlayingSoundEffect PlaySound(const std::string& config, const std::string& id);
  // An effect of the game's own configuration ("hit", "coin-pickup", "build", ...).
  static PlayingSoundEffect PlayGameSound(const std::string& id) {
    return PlaySound(GAME_SFX_CONFIG, id);
  }

  // A game effect that climbs in pitch while it repeats quickly (stones paid one by one, soldiers
  // falling in) and starts again from pitch 1 after a pause.
  static constexpr float RISING_PITCH_STEP = 0.03f;
  static constexpr float RISING_PITCH_MAX = 2.0f;
  static constexpr float RISING_PITCH_TIMEOUT = 0.4f;  // seconds of real time
  static PlayingSoundEffect PlayRisingGameSound(const std::string& id);

  static void Reflect(engine::Fields<AudioManager>& f);
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Rising {
    float pitch = 1;
    double lastTime = -1e9;
  };
  std::map<std::string, Rising> rising_;
};
