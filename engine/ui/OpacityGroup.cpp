/*
 * Decides whether a control may react by walking from its own object up to the root.
 */
#include "engine/ui/OpacityGroup.h"

#include "engine/assets/FieldCodec.h"

#include "engine/core/GameObject.h"

namespace engine {

void OpacityGroup::Reflect(Fields<OpacityGroup>& f) {
  f.Add("alpha", &OpacityGroup::alpha)
      .Add("hitTest", &OpacityGroup::hitTest)
      .Add("interactable", &OpacityGroup::interactable)
      .Add("ignoreParentGroups", &OpacityGroup::ignoreParentGroups);
}
ENGINE_REGISTER_COMPONENT(OpacityGroup)

bool OpacityGroup::AllowsInteraction(const GameObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    auto* group = t->gameObject().GetComponent<OpacityGroup>();
    // A disabled group is passed over entirely, its ignoreParentGroups included.
    if (!group || !group->enabled()) continue;
    if (!group->interactable) return false;
    // Tested after interactable, so a group that ignores its parents still applies its own
    // setting.
    if (group->ignoreParentGroups) break;
  }
  return true;
}

}  // namespace engine
