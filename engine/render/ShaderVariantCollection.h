#pragma once
// A list of shaders to compile during start-up, behind the loading overlay, so that the first
// frame that needs one does not stall on its compilation.
//
//   { "type": "ShaderVariantCollection", "fields": { "shaders": ["mesh", "sprite"] } }
#include <string>
#include <vector>

#include "engine/assets/ConfigAsset.h"
#include "engine/assets/TypeRegistry.h"

namespace engine {

class ShaderVariantCollection : public ConfigAsset {
  ENGINE_CONFIG(ShaderVariantCollection)
 public:
  // Names of programs in the asset root's "shaders" folder (GlRenderer::WarmUp).
  std::vector<std::string> shaders;

  static void Reflect(Fields<ShaderVariantCollection>& f);
};

}  // namespace engine
