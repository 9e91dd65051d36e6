/*
 * Aims the object at the camera's position on each update, and leaves it unturned while no camera
 * can be found.
 */
#include "game/LookAtCamera1.h"

#include "engine/render/Camera.h"

ENGINE_REGISTER_COMPONENT(LookAtCamera1)

void LookAtCamera1::Reflect(engine::Fields<LookAtCamera1>& f) {
  f.Add("camera", &LookAtCamera1::camera);
}

void LookAtCamera1::Update() {
  if (!camera) {
    engine::Camera* main = engine::Camera::main();
    if (!main) return;
    camera = main->gameObject();
  }
  transform().LookAt(camera->transform().position());
}
