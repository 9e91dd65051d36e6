/*
 * Looks effects up by id in list order, so of two effects sharing an id Get finds the first.
 */
#include "audio/SfxConfig.h"

void SfxConfig::Reflect(engine::Fields<SfxConfig>& f) {
  f.Add("id", &SfxConfig::id).Add("soundEffects", &SfxConfig::soundEffects);
}

const SoundEffect* SfxConfig::Get(const std::string& effectId) const {
  for (const SoundEffect& effect : soundEffects) {
    if (effect.id == effectId) return &effect;
  }
  return nullptr;
}

ENGINE_REGISTER_CONFIG(SfxConfig)
