#pragma once
// The vibration manager's configuration asset; it holds nothing yet, the patterns being fixed.
#include "engine/assets/ConfigAsset.h"
#include "engine/assets/TypeRegistry.h"

class VibrationConfig : public engine::ConfigAsset {
  ENGINE_CONFIG(VibrationConfig)
};
