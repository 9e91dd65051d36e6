#pragma once
// A marker that level objects may carry; it has no behaviour.
#include "game/GameplayTypes.h"

class FaceTheCamera : public engine::Component {
  ENGINE_COMPONENT(FaceTheCamera)
};
