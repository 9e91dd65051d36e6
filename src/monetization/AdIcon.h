#pragma once
// The decoration of a rewarded-ad button: the ad icon (this object's image) in most stores, the
// child "Text" instead where the store's rules want no ad icon (Google Play builds).
#include "engine/core/Component.h"

class AdIcon : public engine::Component {
  ENGINE_COMPONENT(AdIcon)
 public:
  void Start() override;
  void SetIconActive(bool active);
};
