#pragma once
// A strip that keeps screen space free for the banner ad; it removes itself for
// good when ads or banner ads are off.
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"

class AdBar : public engine::Component {
  ENGINE_COMPONENT(AdBar)
 public:
  void Start() override;

 private:
  void Check();
};
