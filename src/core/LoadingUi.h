#pragma once
// The loading screen's root: stretches over its parent and shows the app's version in its child
// "Version", kept inside the safe area by the child's SafeAreaUiElement.
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"

class LoadingUi : public engine::Component {
  ENGINE_COMPONENT(LoadingUi)
 public:
  static constexpr const char* VERSION_CHILD = "Version";

  void Start() override;
};
