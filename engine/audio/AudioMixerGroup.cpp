/*
 * Keeps a group's volume in decibels and turns it into the linear factor its sources multiply into
 * their gain. SetFloat goes through SetVolume, which clamps the value and pushes a change to the
 * routed sources at once. A volume written straight to the field skips both, so the readers clamp
 * again.
 */
#include "engine/audio/AudioMixerGroup.h"

#include <cmath>

#include "engine/audio/AudioSource.h"

namespace engine {

void AudioMixerGroup::Reflect(Fields<AudioMixerGroup>& f) {
  f.Add("name", &AudioMixerGroup::name)
      .Add("exposedParameter", &AudioMixerGroup::exposedParameter)
      .Add("volume", &AudioMixerGroup::volume);
}

bool AudioMixerGroup::SetFloat(const std::string& parameter, float decibels) {
  if (parameter.empty() || parameter != exposedParameter) return false;
  SetVolume(decibels);
  return true;
}

bool AudioMixerGroup::GetFloat(const std::string& parameter, float& decibels) const {
  if (parameter.empty() || parameter != exposedParameter) return false;
  decibels = ClampDecibels(volume);
  return true;
}

void AudioMixerGroup::SetVolume(float decibels) {
  float clamped = ClampDecibels(decibels);
  if (clamped == volume) return;
  volume = clamped;
  AudioSource::RefreshGains(this);
}

float AudioMixerGroup::linearGain() const {
  return DecibelsToGain(volume);
}

float AudioMixerGroup::ClampDecibels(float decibels) {
  if (std::isnan(decibels)) return MIN_VOLUME_DB;
  return std::fmin(std::fmax(decibels, MIN_VOLUME_DB), MAX_VOLUME_DB);
}

float AudioMixerGroup::DecibelsToGain(float decibels) {
  float clamped = ClampDecibels(decibels);
  // The formula would give 0.0001 at -80 dB, so the floor is cut to an exact 0.
  if (clamped <= MIN_VOLUME_DB) return 0;
  // Every 20 dB is a factor of ten: -20 gives 0.1, 0 gives 1 and 20 gives 10.
  return std::pow(10.0f, clamped / 20.0f);
}

ENGINE_REGISTER_CONFIG(AudioMixerGroup)

}  // namespace engine
