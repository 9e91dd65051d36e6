/*
 * Records the camera's starting pose and far clip distance, and puts the pose back on each Init
 * event. Occlusion events only move the far clip plane: in to 1, then out to the recorded
 * distance.
 */
#include "game/CameraController.h"

#include "core/EventManager.h"
#include "core/events/CoreEvents.h"
#include "core/events/ProgressionEvents.h"
#include "core/events/UiEvents.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"

ENGINE_REGISTER_COMPONENT(CameraController)

void CameraController::Start() {
  if (EventManager* bus = EventManager::instance) {
    bus->AddListener<Events::Core::Init>(this, [this] { OnInit(); });
    bus->AddListener<Events::Progression::Revive>(this, [this] { StopAllRoutines(); });
    bus->AddListener<Events::UI::WorldOccluded>(this, [this] { SetFarClipPlane(1); });
    // The distance is read when the event comes, so it may be recorded after this line.
    bus->AddListener<Events::UI::WorldNoLongerOccluded>(
        this, [this] { SetFarClipPlane(initialFarClipPlane); });
  }
  if (auto* camera = GetComponent<engine::Camera>()) initialFarClipPlane = camera->farClipPlane;
  initialPosition = transform().localPosition();
  initialAngles = transform().localEulerAngles();
}

void CameraController::OnInit() {
  // Tweens and routines stop first, or one still running could move the camera off the restored
  // pose.
  engine::Tween::Kill(gameObject());
  StopAllRoutines();
  transform().setLocalPosition(initialPosition);
  transform().setLocalEulerAngles(initialAngles);
}

void CameraController::SetFarClipPlane(float distance) {
  if (auto* camera = GetComponent<engine::Camera>()) camera->farClipPlane = distance;
}
