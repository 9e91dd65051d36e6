/*
 * Registers the config type and exposes its list of shader names as a field.
 */
#include "engine/render/ShaderVariantCollection.h"

#include "engine/assets/FieldCodec.h"

namespace engine {

void ShaderVariantCollection::Reflect(Fields<ShaderVariantCollection>& f) {
  f.Add("shaders", &ShaderVariantCollection::shaders);
}

ENGINE_REGISTER_CONFIG(ShaderVariantCollection)

}  // namespace engine
