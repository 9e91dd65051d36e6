/*
 * Removes objects from the scene, assigns render layers and clears out a parent's children.
 * SetLayer resolves the name once, before it touches an object, and SetLayerIndex then carries the
 * number down the tree.
 */
#include "utils/DSceneObject.h"

#include <string>

#include "core/ObjectPool.h"
#include "core/ReusableObject.h"
#include "engine/assets/Layers.h"
#include "engine/core/Log.h"

namespace {
void SetLayerIndex(engine::GameObject& target, int layer, bool recursive) {
  target.setLayer(layer);
  if (!recursive) return;
  for (engine::Transform* child : target.transform().children()) {
    SetLayerIndex(child->gameObject(), layer, true);
  }
}
}  // namespace

void DSceneObject::DestroySafe(engine::GameObject* target) {
  if (!target) return;
  try {
    // Detaching first means the parent no longer lists the object when Destroy is called.
    target->transform().SetParent(nullptr);
    engine::Destroy(target);
  } catch (...) {  // a failed tear-down must not take the caller with it
  }
}

bool DSceneObject::SetLayer(engine::GameObject& target, std::string_view layerName,
                            bool recursive) {
  const int layer = engine::Layers::NameToIndex(layerName);
  if (layer < 0) {
    engine::Log::Error("No render layer named \"" + std::string(layerName) + "\"", &target);
    return false;
  }
  SetLayerIndex(target, layer, recursive);
  return true;
}

void DSceneObject::RecycleAllChildren(engine::GameObject& parent, ObjectPool& pool) {
  engine::Transform& transform = parent.transform();
  // Going backwards, a child that leaves the list shifts only positions already handled; a forward
  // loop could skip its next sibling.
  for (int i = transform.childCount() - 1; i >= 0; --i) {
    engine::GameObject& child = transform.GetChild(i)->gameObject();
    if (child.GetComponent<ReusableObject>()) {
      pool.Recycle(&child);
    } else {
      engine::Destroy(&child);
    }
  }
}
