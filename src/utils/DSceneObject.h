#pragma once
// Scene-object helpers: safe destruction, render layers, returning children to a pool.
#include <functional>

#include "engine/core/GameObject.h"

class DSceneObject {
 public:
  // Detaches the object from its parent, then destroys it; null and errors are ignored.
  static void DestroySafe(engine::GameObject* target);
  // Sets the render layer, and with recursive that of every descendant (depth first).
  static void SetLayer(engine::GameObject& target, int layer, bool recursive);
  // Walks the children from the last to the first: returnToPool takes a reusable child back to
  // its pool and answers true; a child it refuses (not reusable) is destroyed.
  static void RecycleAllChildren(
      engine::GameObject& parent,
      const std::function<bool(engine::GameObject& child)>& returnToPool);
};
