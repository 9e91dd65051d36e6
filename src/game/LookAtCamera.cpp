/*
 * Copies just the x angle from the camera and keeps the camera it found, so the lookup repeats
 * only while the reference is empty.
 */
#include "game/LookAtCamera.h"

#include "engine/render/Camera.h"

ENGINE_REGISTER_COMPONENT(LookAtCamera)

void LookAtCamera::Reflect(engine::Fields<LookAtCamera>& f) {
  f.Add("camera", &LookAtCamera::camera);
}

void LookAtCamera::Update() {
  if (!camera) {
    engine::Camera* main = engine::Camera::main();
    if (!main) return;
    camera = main->gameObject();
  }
  engine::Vec3 euler = transform().eulerAngles();
  euler.x = camera->transform().eulerAngles().x;
  transform().setEulerAngles(euler);
}
