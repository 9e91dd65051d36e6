#pragma once
// An opacity group: its alpha multiplies the opacity of everything below it; with hitTest off
// nothing below takes pointer hits, with interactable off no control below reacts.
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"

namespace engine {

class OpacityGroup : public Component {
  ENGINE_COMPONENT(OpacityGroup)
 public:
  float alpha = 1;
  bool hitTest = true;
  bool interactable = true;
  bool ignoreParentGroups = false;

  static void Reflect(Fields<OpacityGroup>& f);

  // Whether controls of this object may react, taking every enabled group above into account.
  static bool AllowsInteraction(const GameObject& object);
};

}  // namespace engine
