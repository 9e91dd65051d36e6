#pragma once
// A directional light: it shines along its object's +Z. The first live one lights the scene.
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Light : public Component {
  ENGINE_COMPONENT(Light)
 public:
  ~Light() override;
  Color color = Color::White();
  float intensity = 1;

  static void Reflect(Fields<Light>& f);
  // The light of the scene, or null.
  static Light* main();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderRegistry;
  int registryIndex_ = -1;
};

}  // namespace engine
