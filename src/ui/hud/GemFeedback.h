#pragma once
// What the gem counter plays when gems reach it: the "gem-pickup" sound with a pitch that climbs
// through a quick run of gems, the icon's pop and a haptic tick, each throttled so that a burst
// of dozens of particles gives a dense but bounded series of effects. Times are real seconds.
#include <optional>

class GemFeedback {
 public:
  static constexpr float GEM_PITCH_STEP = 0.02f;
  static constexpr float GEM_PITCH_TIMEOUT = 0.5f;
  static constexpr float GEM_SOUND_MIN_INTERVAL = 0.03f;
  static constexpr float GEM_SCALE_MIN_INTERVAL = 0.03f;
  static constexpr float GEM_PARTICLE_VIBRATE_MIN_INTERVAL = 0.05f;
  // A long bonus level would otherwise raise the pitch past anything that still sounds.
  static constexpr float MAX_GEM_PITCH = 2.0f;

  // The pitch to play a gem sound at now, or none when the last one was too recent. In a bonus
  // level the pitch keeps climbing for the whole level.
  std::optional<float> Sound(float now, bool bonusLevel);
  // Whether the icon may pop now.
  bool Pop(float now);
  // Whether a haptic tick may be given now.
  bool Tick(float now);
  void ResetPitch() { currentGemPitch_ = 1; }
  float currentGemPitch() const { return currentGemPitch_; }

 private:
  float currentGemPitch_ = 1;
  // Far in the past, so the first gem of a run always sounds, pops and ticks.
  float lastGemPitchTime_ = -1e9f;
  float lastGemSoundTime_ = -1e9f;
  float lastScaleTime_ = -1e9f;
  float lastGemParticleVibrateTime_ = -1e9f;
};
