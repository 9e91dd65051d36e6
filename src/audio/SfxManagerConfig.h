#pragma once
// The sound manager's set-up: the mixer group every effect plays through, whose exposed
// parameter "SfxVolume" follows the sound switch.
#include "engine/assets/ConfigAsset.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioMixerGroup.h"

class SfxManagerConfig : public engine::ConfigAsset {
  ENGINE_CONFIG(SfxManagerConfig)
 public:
  engine::AudioMixerGroup* audioMixerGroup = nullptr;

  static void Reflect(engine::Fields<SfxManagerConfig>& f) {
    f.Add("audioMixerGroup", &SfxManagerConfig::audioMixerGroup);
  }
};
