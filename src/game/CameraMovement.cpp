#include "game/CameraMovement.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Silhouette.h"

ENGINE_REGISTER_COMPONENT(CameraMovement)

void CameraMovement::Reflect(engine::Fields<CameraMovement>& f) {
  f.Add("target", &CameraMovement::target);
}

void CameraMovement::Start() {
  RecordFirstPosition();
}

void CameraMovement::RecordFirstPosition() {
  if (firstPosRecorded_) return;
  firstPosRecorded_ = true;
  firstCameraPos = transform().position();
}

void CameraMovement::AtStart() {
  RecordFirstPosition();  // the level loader may call this before our first frame
  transform().setPosition(firstCameraPos);
  if (!target) return;
  // What the camera follows stays in sight: where a house hides him, he shows through it.
  if (!target->GetComponent<engine::Silhouette>()) target->AddComponent<engine::Silhouette>();
  groundHeight = target->transform().position().y;
  engine::Vec3 toTarget = target->transform().position() - firstCameraPos;
  cameraDistance = glm::length(toTarget);
  unitVector = cameraDistance > 0 ? toTarget / cameraDistance : engine::Vec3(0, 0, 1);
}

// The camera stays above the ground the level began on: a leader falling into the sea is seen
// splashing in from above, not followed under the water.
engine::Vec3 CameraMovement::Goal() const {
  engine::Vec3 followed = target->transform().position();
  followed.y = std::max(followed.y, groundHeight);
  return followed - cameraDistance * unitVector;
}

void CameraMovement::NewCameraPos() {
  if (!target) return;
  transform().setPosition(Gameplay::SmoothDamp(transform().position(), Goal(), velocity, 0.1f,
                                               engine::Time::deltaTime()));
}

void CameraMovement::SnapToTarget() {
  if (!target) return;
  transform().setPosition(Goal());
  velocity = engine::Vec3(0);
}
