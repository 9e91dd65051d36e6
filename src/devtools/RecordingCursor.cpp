/*
 * Keeps the pointer's opacity, scale and position as plain fields, written by two tweens and the
 * input poll in Update. ToggleShow and ScaleTo each kill their own running tween before starting
 * the next, so two tweens never write one field. OnDestroy kills both because their lambdas hold
 * `this`.
 */
#include "devtools/RecordingCursor.h"

#include "devtools/DebugShortcuts.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"

ENGINE_REGISTER_COMPONENT(RecordingCursor)

void RecordingCursor::Awake() {
  Singleton::SetInstance(this, instance);
}

void RecordingCursor::Start() {
  opacity = 0;
  DebugShortcuts::Add(engine::Key::M, "Show cursor", [this] { ToggleShow(); });
}

void RecordingCursor::OnDestroy() {
  fade_.Kill();
  scaleTween_.Kill();
  if (instance == this) instance = nullptr;
}

void RecordingCursor::ToggleShow() {
  showing = !showing;
  fade_.Kill();
  fade_ = engine::Tween::To<float>([this] { return opacity; }, [this](float v) { opacity = v; },
                                   showing ? 1.0f : 0.0f, FADE_DURATION)
              .SetEase(engine::Ease::Linear)
              .SetUpdate(true);
}

void RecordingCursor::ScaleTo(float target) {
  scaleTween_.Kill();
  scaleTween_ = engine::Tween::To<float>([this] { return scale; }, [this](float v) { scale = v; },
                                         target, PRESSED_SCALE_DURATION)
                    .SetUpdate(true);
}

void RecordingCursor::Update() {
  // During a fade-out `showing` is already false while opacity is above zero, so the pointer keeps
  // following until the fade ends.
  if (!showing && opacity <= 0) return;
  if (engine::Input::GetMouseButtonDown()) {
    mouseDown = true;
    ScaleTo(PRESSED_SCALE);
  } else if (mouseDown && !engine::Input::GetMouseButton()) {
    mouseDown = false;
    ScaleTo(1);
  }
  position = engine::Input::mousePosition();
}

engine::Vec2 RecordingCursor::ScreenToAnchoredPosition(engine::Vec2 screenPosition,
                                                       engine::Vec2 screenSize,
                                                       engine::Vec2 canvasSize) {
  // Offset from the centre as a fraction of the screen, then in canvas units: (1440, 540) on
  // 1920x1080 with a 960x540 canvas gives (0.25, 0), hence (240, 0).
  return (screenPosition - screenSize / 2.0f) / screenSize * canvasSize;
}
