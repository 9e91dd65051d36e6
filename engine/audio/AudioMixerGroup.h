#pragma once
// A mixer group: every source routed to it is heard at the group's volume, set in decibels
// through the parameter the group exposes ("SfxVolume"). The volume is clamped to
// [MIN_VOLUME_DB, MAX_VOLUME_DB]; the floor is silence, so a linear 0 turned into decibels
// (minus infinity) or a NaN ends up muted rather than passed on to the device.
//
//   { "type": "AudioMixerGroup", "fields": { "name": "Sfx", "exposedParameter": "SfxVolume" } }
//   group->SetFloat("SfxVolume", -80);   // muted
#include <string>

#include "engine/assets/ConfigAsset.h"
#include "engine/assets/TypeRegistry.h"

namespace engine {

class AudioMixerGroup : public ConfigAsset {
  ENGINE_CONFIG(AudioMixerGroup)
 public:
  static constexpr float MIN_VOLUME_DB = -80;
  static constexpr float MAX_VOLUME_DB = 20;

  std::string name = "Master";
  std::string exposedParameter;
  float volume = 0;  // decibels

  static void Reflect(Fields<AudioMixerGroup>& f);

  // Sets the exposed parameter; false when the group exposes no parameter of that name.
  bool SetFloat(const std::string& parameter, float decibels);
  // The parameter's value; false when the group exposes no parameter of that name.
  bool GetFloat(const std::string& parameter, float& decibels) const;
  void SetVolume(float decibels);
  // The factor the group applies to its sources' gain: 0 at the floor, 1 at 0 dB.
  float linearGain() const;

  // Decibels to a gain factor, with the floor as silence.
  static float DecibelsToGain(float decibels);
  static float ClampDecibels(float decibels);
};

}  // namespace engine
