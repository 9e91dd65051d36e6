/*
 * Lists id for reflection; the template reference is left out.
 */
#include "core/ReusableObject.h"

#include "engine/assets/FieldCodec.h"

void ReusableObject::Reflect(engine::Fields<ReusableObject>& f) {
  f.Add("id", &ReusableObject::id);
}

ENGINE_REGISTER_COMPONENT(ReusableObject)
