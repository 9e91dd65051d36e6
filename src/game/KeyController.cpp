/*
 * Plays two endless tweens on the key's model, one moving it up and down and one swinging it about
 * z, and reports one key when it is collected. Init stores the model's resting position once, and
 * each OnStart sets the end of the bob from that height. Old tweens are killed before new ones
 * begin and when the component is destroyed.
 */
#include "game/KeyController.h"

#include "core/EventManager.h"
#include "core/events/ProgressionEvents.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/tween/TweenSystem.h"

ENGINE_REGISTER_COMPONENT(KeyController)

void KeyController::Init() {
  model = Model();
  if (model) initialModelPosition = model->transform().localPosition();
  initialized = true;
}

void KeyController::OnStart() {
  if (!initialized) Init();
  // A level opened without the tweening system (a tool, a test) shows the key standing still.
  if (engine::GameObject* m = model.get(); m && engine::TweenSystem::exists()) {
    engine::Transform& t = m->transform();
    bob_.Kill();
    rock_.Kill();
    // From where the model is now, not from its lowest point.
    bob_ = engine::TweenLocalMoveY(t, initialModelPosition.y - 0.25f + Y_MOVEMENT, MOVE_DURATION)
               .SetEase(engine::Ease::InOutSine)
               .SetLoops(-1, engine::LoopType::Yoyo);
    engine::Vec3 euler = t.localEulerAngles();
    // Half the swing is taken off first to centre it: from a z of 0 the model rocks between -15
    // and 15 degrees.
    euler.z -= ANGLE_CHANGE / 2;
    t.setLocalEulerAngles(euler);
    rock_ = engine::TweenLocalRotate(t, euler + engine::Vec3(0, 0, ANGLE_CHANGE), ROTATE_DURATION)
                .SetEase(engine::Ease::InOutSine)
                .SetLoops(-1, engine::LoopType::Yoyo);
  }
  ReusableObject::OnStart();
}

void KeyController::Start() {
  if (!GetTemplate()) OnStart();
}

void KeyController::OnDestroy() {
  bob_.Kill();
  rock_.Kill();
}

void KeyController::OnCollected() {
  if (EventManager::instance) EventManager::instance->Call(Events::Progression::AddKeys(1));
}
