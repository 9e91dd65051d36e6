/*
 * Each effect keeps the time it last went through and refuses a call until more than its interval
 * has passed; a refused call moves no timestamp.
 */
#include "ui/hud/GemFeedback.h"

#include <algorithm>

std::optional<float> GemFeedback::Sound(float now, bool bonusLevel) {
  if (now - lastGemPitchTime_ > GEM_PITCH_TIMEOUT && !bonusLevel) currentGemPitch_ = 1;
  if (now - lastGemSoundTime_ <= GEM_SOUND_MIN_INTERVAL) return std::nullopt;
  lastGemPitchTime_ = now;
  // Read before the step, so a quick run plays 1, 1.02, 1.04 and so on up to 2.
  float pitch = currentGemPitch_;
  currentGemPitch_ = std::min(currentGemPitch_ + GEM_PITCH_STEP, MAX_GEM_PITCH);
  lastGemSoundTime_ = now;
  return pitch;
}

bool GemFeedback::Pop(float now) {
  if (now - lastScaleTime_ <= GEM_SCALE_MIN_INTERVAL) return false;
  lastScaleTime_ = now;
  return true;
}

bool GemFeedback::Tick(float now) {
  if (now - lastGemParticleVibrateTime_ <= GEM_PARTICLE_VIBRATE_MIN_INTERVAL) return false;
  lastGemParticleVibrateTime_ = now;
  return true;
}
