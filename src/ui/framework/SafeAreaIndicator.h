#pragma once
// Draws the safe area, as a development aid: before its first frame its rectangle takes the
// safe area's place and size in root units. Anchor and pivot it at the bottom-left corner.
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"

class SafeAreaIndicator : public engine::Component {
  ENGINE_COMPONENT(SafeAreaIndicator)
 public:
  void Start() override;
};
