/*
 * Looks up an object's see-through opacity by walking from its own transform to the root.
 */
#include "engine/render/Silhouette.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

void Silhouette::Reflect(Fields<Silhouette>& f) {
  f.Add("alpha", &Silhouette::alpha);
}
ENGINE_REGISTER_COMPONENT(Silhouette)

float Silhouette::AlphaFor(const GameObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    const auto* silhouette = t->gameObject().GetComponent<Silhouette>();
    // An active silhouette with alpha 0 still ends the walk, overriding one higher up.
    if (silhouette && silhouette->isActiveAndEnabled()) return silhouette->alpha;
  }
  return 0;
}

}  // namespace engine
