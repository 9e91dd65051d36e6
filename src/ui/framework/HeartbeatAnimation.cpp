/*
 * Builds one looping tween sequence on each enable; disabling kills it, so nothing pulses while
 * the component is off.
 */
#include "ui/framework/HeartbeatAnimation.h"

#include "audio/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenShortcuts.h"

void HeartbeatAnimation::Reflect(engine::Fields<HeartbeatAnimation>& f) {
  f.Add("sound", &HeartbeatAnimation::sound);
}

void HeartbeatAnimation::OnEnable() {
  engine::Transform& t = transform();
  // A sequence killed mid-beat can leave the scale above 1, so each enable starts from rest.
  t.setLocalScale({1, 1, 1});
  heartbeatSequence.Kill();
  heartbeatSequence = engine::Sequence::Create();
  heartbeatSequence.AppendInterval(0.3f);
  if (!sound.empty()) heartbeatSequence.AppendCallback([this] { AudioManager::PlaySound(sound); });
  for (int beat = 0; beat < 2; ++beat) {
    heartbeatSequence.Append(engine::TweenScale(t, 1.1f, 0.1f).SetEase(engine::Ease::OutQuad))
        .Append(engine::TweenScale(t, 1.0f, 0.1f).SetEase(engine::Ease::InQuad));
  }
  // The first 0.3 s wait, two beats of 0.2 s and this 0.3 s make the loop 1 s long.
  heartbeatSequence.AppendInterval(0.3f);
  heartbeatSequence.SetLoops(-1, engine::LoopType::Restart).SetUpdate(true).SetTarget(this);
}

ENGINE_REGISTER_COMPONENT(HeartbeatAnimation)
