#include "game/CameraController.h"

#include <cmath>

#include "core/EventManager.h"
#include "core/events/CoreEvents.h"
#include "core/events/ProgressionEvents.h"
#include "core/events/UiEvents.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "game/CameraMovement.h"

ENGINE_REGISTER_COMPONENT(CameraController)

void CameraController::Reflect(engine::Fields<CameraController>& f) {
  f.Add("referenceAspect", &CameraController::referenceAspect);
}

void CameraController::Start() {
  if (EventManager* bus = EventManager::instance) {
    bus->AddListener<Events::Core::Init>(this, [this] { OnInit(); });
    bus->AddListener<Events::Progression::Revive>(this, [this] { StopAllRoutines(); });
    bus->AddListener<Events::UI::WorldOccluded>(this, [this] { SetFarClipPlane(1); });
    bus->AddListener<Events::UI::WorldNoLongerOccluded>(
        this, [this] { SetFarClipPlane(initialFarClipPlane); });
  }
  if (auto* camera = GetComponent<engine::Camera>()) {
    initialFarClipPlane = camera->farClipPlane;
    initialFieldOfView = camera->fieldOfView;
  }
  initialPosition = transform().localPosition();
  initialAngles = transform().localEulerAngles();
  FrameForScreen();
}

// A window that is resized or a phone that is turned gets its view framed again.
void CameraController::LateUpdate() {
  auto* camera = GetComponent<engine::Camera>();
  if (camera && camera->aspect() != framedAspect_) FrameForScreen();
}

void CameraController::OnInit() {
  engine::Tween::Kill(gameObject());
  StopAllRoutines();
  transform().setLocalPosition(initialPosition);
  FrameForScreen();
  // The follow frames the island from the level's first frame on, without a sweep to get there.
  if (auto* follow = GetComponent<CameraMovement>()) follow->SnapToTarget();
}

// A screen narrower than the reference keeps the reference's horizontal view, so as much of the
// level's width shows, by widening the vertical one. It looks down more steeply by half of what
// was added, so the view's top edge stays where the scene put it: the added height is ground
// around the leader, not sea beyond the island.
void CameraController::FrameForScreen() {
  engine::Vec3 angles = initialAngles;
  auto* camera = GetComponent<engine::Camera>();
  if (camera) framedAspect_ = camera->aspect();
  if (camera && !camera->orthographic) {
    float fov = initialFieldOfView;
    if (framedAspect_ < referenceAspect) {
      float halfHeight = std::tan(glm::radians(fov / 2)) * referenceAspect / framedAspect_;
      fov = glm::degrees(2 * std::atan(halfHeight));
    }
    camera->fieldOfView = fov;
    angles.x += (fov - initialFieldOfView) / 2;
  }
  transform().setLocalEulerAngles(angles);
}

void CameraController::SetFarClipPlane(float distance) {
  if (auto* camera = GetComponent<engine::Camera>()) camera->farClipPlane = distance;
}
