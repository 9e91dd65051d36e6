#include "devtools/DebugBillboard.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/render/Camera.h"

ENGINE_REGISTER_COMPONENT(DebugBillboard)

void DebugBillboard::LateUpdate() {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  // Looking away from the camera: text is laid out to be read along the object's +Z.
  const engine::Vec3 position = transform().position();
  transform().LookAt(2.0f * position - camera->transform().position(), up);
}
