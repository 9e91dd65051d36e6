/*
 * Makes the configuration reachable through the shared instance from Start until destruction, and
 * registers its field by name.
 */
#include "progression/Progression.h"

#include "engine/assets/FieldCodec.h"

void Progression::Start() {
  Singleton::SetInstance(this, instance);
}

void Progression::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void Progression::Reflect(engine::Fields<Progression>& f) {
  f.Add("config", &Progression::config);
}

ENGINE_REGISTER_COMPONENT(Progression)
