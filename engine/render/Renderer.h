#pragma once
// The base of every component that draws: while active and enabled it is on the render list,
// and each camera asks it to add what it shows to the frame.
#include "engine/core/Component.h"

namespace engine {

class FrameBuilder;

class Renderer : public Component {
 public:
  ~Renderer() override;
  // Adds this renderer's meshes or quads to the pass being built.
  virtual void Collect(FrameBuilder& frame) = 0;

 protected:
  void OnEnable() final;
  void OnDisable() final;

 private:
  friend class RenderRegistry;
  int registryIndex_ = -1;
};

}  // namespace engine
