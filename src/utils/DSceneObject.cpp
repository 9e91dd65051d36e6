#include "utils/DSceneObject.h"

void DSceneObject::DestroySafe(engine::GameObject* target) {
  if (!target) return;
  try {
    target->transform().SetParent(nullptr);
    engine::Destroy(target);
  } catch (...) {  // a failed tear-down must not take the caller with it
  }
}

void DSceneObject::SetLayer(engine::GameObject& target, int layer, bool recursive) {
  target.setLayer(layer);
  if (!recursive) return;
  for (engine::Transform* child : target.transform().children()) {
    SetLayer(child->gameObject(), layer, true);
  }
}

void DSceneObject::RecycleAllChildren(
    engine::GameObject& parent,
    const std::function<bool(engine::GameObject& child)>& returnToPool) {
  engine::Transform& transform = parent.transform();
  for (int i = transform.childCount() - 1; i >= 0; --i) {
    engine::GameObject& child = transform.GetChild(i)->gameObject();
    if (!returnToPool(child)) engine::Destroy(&child);
  }
}
