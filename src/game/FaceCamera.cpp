/*
 * Copies the main camera's rotation on every LateUpdate, doing nothing without a camera.
 */
#include "game/FaceCamera.h"

#include "engine/render/Camera.h"

ENGINE_REGISTER_COMPONENT(FaceCamera)

void FaceCamera::LateUpdate() {
  if (engine::Camera* camera = engine::Camera::main()) {
    transform().setRotation(camera->transform().rotation());
  }
}
