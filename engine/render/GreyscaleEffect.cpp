/*
 * Ties the asset field "factor" to its member and registers the component type.
 */
#include "engine/render/GreyscaleEffect.h"

#include "engine/assets/FieldCodec.h"

namespace engine {

void GreyscaleEffect::Reflect(Fields<GreyscaleEffect>& f) {
  f.Add("factor", &GreyscaleEffect::factor);
}
ENGINE_REGISTER_COMPONENT(GreyscaleEffect)

}  // namespace engine
