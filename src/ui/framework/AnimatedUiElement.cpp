/*
 * Animates an element's scale and tilt through two handles: sequence for appearing, disappearing,
 * toggling and pulsing, and holdTweener for the press. An appearance or a disappearance first
 * kills both, so that no earlier tween keeps writing the same scale. currentSequenceType remembers
 * the kind of the last sequence, which decides whether a press pauses it or ends it. A clickable
 * element gets a ClickHandler when enabled, and this passes pointer down and up to Press and
 * Release. Appearing and toggling lead on into the pulse of an important element.
 */
#include "ui/framework/AnimatedUiElement.h"

#include "audio/AudioManager.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/OpacityGroup.h"
#include "ui/framework/Ui.h"

ENGINE_ENUM_NAMES(AnimatedUiElement::Importance, {"NORMAL", AnimatedUiElement::Importance::NORMAL},
                  {"HIGH", AnimatedUiElement::Importance::HIGH},
                  {"SUPER", AnimatedUiElement::Importance::SUPER})

using engine::Ease;
using engine::Sequence;
using engine::Vec3;

void PlayClickSound() {
  AudioManager::PlaySound("click");
}

void AnimatedUiElement::Reflect(engine::Fields<AnimatedUiElement>& f) {
  f.Add("importance", &AnimatedUiElement::importance)
      .Add("clickable", &AnimatedUiElement::clickable)
      .Add("doAppear", &AnimatedUiElement::doAppear);
}

// --- lifecycle --------------------------------------------------------------------------------

void AnimatedUiElement::OnEnable() {
  KillTweens();
  if (!clickable) return;
  // A missing handler marks the first enable, the only time the resting scale is recorded. Later
  // enables must not record it, since the scale may then be that of an interrupted animation.
  if (!GetComponent<ClickHandler>()) {
    gameObject()->AddComponent<ClickHandler>();
    initialScale = transform().localScale();
  } else {
    transform().setLocalScale(initialScale);  // a press cut short by hiding left it shrunk
  }
}

void AnimatedUiElement::OnDisable() {
  KillTweens();
}

void AnimatedUiElement::KillTweens() {
  sequence.Kill();
  holdTweener.Kill();
}

void AnimatedUiElement::ResetTransform() {
  transform().setLocalScale({1, 1, 1});
  transform().setLocalEulerAngles({0, 0, 0});
}

// --- appear and disappear ---------------------------------------------------------------------

void AnimatedUiElement::Appear(bool force) {
  if (!doAppear && !force) return;
  KillTweens();
  engine::Transform& t = transform();
  t.setLocalScale({0, 0, 1});
  t.setLocalEulerAngles({0, 0, 0});
  const engine::AnimationCurve& elastic = Ui::GetElasticEase();
  sequence = Sequence::Create();
  // Height arrives in 0.6 s and width in 0.66 s, so the element looks stretched while it springs
  // open. The depth scale is not tweened and stays at 1.
  sequence.Append(engine::TweenScaleY(t, 1, 0.6f).SetEase(elastic))
      .Join(engine::TweenScaleX(t, 1, 0.66f).SetEase(elastic));
  // At 0.33 s, halfway through the growth, the callback replaces this sequence:
  // PlayImportanceAnimation kills it, sets the scale to 1 and starts the pulse.
  if (importance != Importance::NORMAL) {
    sequence.InsertCallback(0.33f, [this] { PlayImportanceAnimation(); });
  }
  sequence.SetUpdate(true).SetTarget(this);
  currentSequenceType = SequenceType::APPEAR;
}

void AnimatedUiElement::Disappear(bool force) {
  if (!doAppear && !force) return;
  KillTweens();
  sequence = Sequence::Create();
  // InBack swells the element slightly before it shrinks to nothing.
  sequence.Append(engine::TweenScale(transform(), 0.0f, 0.16f).SetEase(Ease::InBack));
  sequence.SetUpdate(true).SetTarget(this);
  currentSequenceType = SequenceType::DISAPPEAR;
}

void AnimatedUiElement::SetInvisible(bool force) {
  if (!doAppear && !force) return;
  KillTweens();
  transform().setLocalScale({0, 0, 1});
}

void AnimatedUiElement::KillAnimation() {
  KillTweens();
  ResetTransform();
}

// --- importance and toggle --------------------------------------------------------------------

void AnimatedUiElement::SetImportance(Importance value) {
  // Setting the same value again must not throw a running pulse back to its opening pause. With no
  // active sequence the call goes through and starts the pulse.
  if (value == importance && sequence.IsActive()) return;
  importance = value;
  PlayImportanceAnimation();
}

void AnimatedUiElement::PlayImportanceAnimation() {
  sequence.Kill();
  // An inactive element only loses its old sequence; its scale and rotation stay as they are.
  if (!Ui::IsActive(*gameObject())) return;
  // The wobble turns by relative angles, so it has to begin from an upright element, or the tilt
  // left by a killed sequence would stay.
  ResetTransform();
  if (importance == Importance::NORMAL) return;
  engine::Transform& t = transform();
  sequence = Sequence::Create();
  if (importance == Importance::HIGH) {
    sequence.AppendInterval(1)
        .Append(engine::TweenScale(t, 1.1f, 0.175f).SetEase(Ease::InOutQuad))
        .Append(engine::TweenScale(t, 1.0f, 0.175f).SetEase(Ease::InOutQuad));
    currentSequenceType = SequenceType::HIGH;
  } else {
    sequence.AppendInterval(0.35f);
    // The relative turns take the tilt through 5, -5, 5, -5 and back to 0 degrees. Their sum must
    // be 0 for the loop to restart without a jump. Five turns of 0.14 s last 0.7 s.
    for (float degrees : {5.0f, -10.0f, 10.0f, -10.0f, 5.0f}) {
      sequence.Append(
          engine::TweenLocalRotate(t, {0, 0, degrees}, 0.14f, engine::RotateMode::FastBeyond360)
              .SetRelative()
              .SetEase(Ease::OutQuad));
    }
    // One cycle lasts 0.35 + 0.7 + 0.35 = 1.4 s. The swelling runs from 0.175 s to 0.35 s, just
    // before the wobble, and the shrinking starts at 1.05 s, just as the wobble ends.
    sequence.AppendInterval(0.35f)
        .Insert(0.175f, engine::TweenScale(t, 1.075f, 0.175f).SetEase(Ease::OutQuad))
        .Insert(1.4f - 0.35f, engine::TweenScale(t, 1.0f, 0.175f).SetEase(Ease::OutQuad));
    currentSequenceType = SequenceType::SUPER;
  }
  sequence.SetLoops(-1, engine::LoopType::Restart).SetUpdate(true).SetTarget(this);
}

void AnimatedUiElement::OnToggle() {
  sequence.Kill();
  engine::Transform& t = transform();
  sequence = Sequence::Create();
  sequence.Append(engine::TweenScale(t, 0.9f, 0.075f))
      .Append(engine::TweenScale(t, 1.0f, 0.4f).SetEase(Ui::GetElasticEase()));
  // The toggle has replaced the endless pulse, so an important element has to start it again
  // afterwards.
  if (importance != Importance::NORMAL) {
    sequence.OnComplete([this] { PlayImportanceAnimation(); });
  }
  sequence.SetUpdate(true).SetTarget(this);
  currentSequenceType = SequenceType::TOGGLE;
}

// --- press ------------------------------------------------------------------------------------

void AnimatedUiElement::Press() {
  engine::Transform* parent = transform().parent();
  bool allowed = !parent || engine::OpacityGroup::AllowsInteraction(parent->gameObject());
  if (allowed) {
    // A pulse is only paused, because Release restarts it. Any other sequence is killed, or it
    // would compete with the hold tween for the scale.
    if (Pulsing()) {
      sequence.Pause();
    } else {
      sequence.Kill();
    }
    holdTweener.Kill();
    holdTweener =
        engine::TweenScale(transform(), 0.9f, 0.1f).SetEase(Ease::OutQuad).SetUpdate(true);
  }
  PlayClickSound();
}

void AnimatedUiElement::Release() {
  if (Pulsing()) {
    // Both pulses leave the scale alone for at least their first 0.175 s, so the 0.1 s return to
    // scale 1 below is over before they change it.
    sequence.Restart();
  } else {
    sequence.Kill();
  }
  holdTweener.Kill();
  holdTweener = engine::TweenScale(transform(), 1.0f, 0.1f).SetEase(Ease::OutQuad).SetUpdate(true);
}

AnimatedUiElement* AnimatedUiElement::ClickHandler::Owner() {
  if (!owner) owner = GetComponent<AnimatedUiElement>();
  return owner.get();
}

void AnimatedUiElement::ClickHandler::OnPointerDown(const engine::PointerEvent&) {
  if (AnimatedUiElement* o = Owner()) o->Press();
}

void AnimatedUiElement::ClickHandler::OnPointerUp(const engine::PointerEvent&) {
  if (AnimatedUiElement* o = Owner()) o->Release();
}

using AnimatedUiElementClickHandler = AnimatedUiElement::ClickHandler;
ENGINE_REGISTER_COMPONENT(AnimatedUiElement)
ENGINE_REGISTER_COMPONENT(AnimatedUiElementClickHandler)
