#include "game/LevelWiring.h"

#include "core/LevelGenerator.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/VariableJoystick.h"
#include "game/CameraMovement.h"
#include "game/LeaderRevive.h"
#include "game/PlayerMovement.h"
#include "game/ResourcesManager.h"
#include "game/StackStones.h"

namespace {

CameraMovement* MainCameraFollow() {
  engine::Camera* camera = engine::Camera::main();
  return camera ? camera->GetComponent<CameraMovement>() : nullptr;
}

// Before the level moves to the origin: controls, labels, the first stones, the second chance,
// the camera's target.
void WireLeader(const LevelLinks& links) {
  engine::GameObject* leader = links.player;
  if (auto* movement = leader->GetComponent<PlayerMovement>()) {
    movement->variableJoystick = links.joystick->GetComponent<engine::VariableJoystick>();
    movement->joystickBackground = links.joystickBackground;
    movement->joystickHandle = links.joystickHandle->GetComponent<engine::UiRect>();
  }
  if (auto* resources = leader->GetComponent<ResourcesManager>()) {
    resources->coinText = links.coinText;
    resources->stoneText = links.stoneText;
  }
  if (auto* stack = leader->GetComponent<StackStones>()) stack->AtStart();
  // A second chance must find him where the level starts him.
  if (!leader->GetComponent<LeaderRevive>()) leader->AddComponent<LeaderRevive>();
  if (CameraMovement* follow = MainCameraFollow()) follow->target = leader;
}

// After it has: the camera takes its offset from where the leader now stands.
void StartCamera(const LevelLinks&) {
  if (CameraMovement* follow = MainCameraFollow()) follow->AtStart();
}

}  // namespace

void InstallLevelWiring() {
  LevelGenerator::wireLeader = WireLeader;
  LevelGenerator::startCamera = StartCamera;
}
