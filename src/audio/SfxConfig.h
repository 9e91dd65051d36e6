#pragma once
// A set of named sound effects. The framework's own effects ("click", "gem-pickup", "win", ...)
// live in the configuration with the id "default"; the game adds its own under another id.
#include <string>
#include <vector>

#include "audio/SoundEffect.h"
#include "engine/assets/ConfigAsset.h"
#include "engine/assets/TypeRegistry.h"

class SfxConfig : public engine::ConfigAsset {
  ENGINE_CONFIG(SfxConfig)
 public:
  static constexpr const char* DEFAULT_ID = "default";

  std::string id;
  std::vector<SoundEffect> soundEffects;

  static void Reflect(engine::Fields<SfxConfig>& f);
  // The first effect with that id, or null.
  const SoundEffect* Get(const std::string& effectId) const;
};
