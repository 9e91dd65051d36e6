/*
 * Registers a component that overrides nothing and merely marks its object.
 */
#include "game/FaceTheCamera.h"

ENGINE_REGISTER_COMPONENT(FaceTheCamera)
