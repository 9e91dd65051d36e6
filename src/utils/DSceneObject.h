#pragma once
// Scene-object helpers: safe destruction, render layers by name, returning children to a pool.
#include <string_view>

#include "engine/core/GameObject.h"

class ObjectPool;

class DSceneObject {
 public:
  // Detaches the object from its parent, then destroys it; null and errors are ignored.
  static void DestroySafe(engine::GameObject* target);
  // Sets the render layer of that name, and with recursive that of every descendant (depth
  // first, children in order). An unknown name is logged and changes nothing (false).
  static bool SetLayer(engine::GameObject& target, std::string_view layerName, bool recursive);
  // Walks the children from the last to the first: a child without a ReusableObject is
  // destroyed, any other is returned to pool.
  static void RecycleAllChildren(engine::GameObject& parent, ObjectPool& pool);
};
