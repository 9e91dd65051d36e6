#pragma once
// Keeps an object in sight: where something else hides it (a stickman behind a house), its
// meshes and those of its children show through the obstacle, unlit and see-through in their
// own colours. Its own parts never show through each other.
//
//   leader->AddComponent<Silhouette>()->alpha = 0.55f;
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"

namespace engine {

class GameObject;

class Silhouette : public Component {
  ENGINE_COMPONENT(Silhouette)
 public:
  float alpha = 0.55f;  // opacity of the parts seen through what hides them

  static void Reflect(Fields<Silhouette>& f);

  // The opacity a renderer on this object is drawn at where hidden: that of the nearest enabled
  // silhouette on it or above it, 0 for none.
  static float AlphaFor(const GameObject& object);
  // Whether any silhouette is enabled (most frames have none to look for).
  static bool AnyEnabled() { return enabledCount_ > 0; }

 protected:
  void OnEnable() override { ++enabledCount_; }
  void OnDisable() override { --enabledCount_; }

 private:
  static inline int enabledCount_ = 0;
};

}  // namespace engine
