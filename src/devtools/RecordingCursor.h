#pragma once
// A pointer picture for screen recordings, showing where the recorder taps: M fades it in or out,
// and it shrinks while the pointer button is held. The overlay draws it at `position`.
#include "core/Singleton.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

class RecordingCursor : public engine::Component {
  ENGINE_COMPONENT(RecordingCursor)
 public:
  static constexpr float FADE_DURATION = 0.15f;
  static constexpr float PRESSED_SCALE = 0.8f;
  static constexpr float PRESSED_SCALE_DURATION = 0.15f;

  static inline ManagerInstance<RecordingCursor> instance;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void ToggleShow();

  // The screen position in a canvas of canvasSize centred on the screen.
  static engine::Vec2 ScreenToAnchoredPosition(engine::Vec2 screenPosition, engine::Vec2 screenSize,
                                               engine::Vec2 canvasSize);

  bool showing = false;
  bool mouseDown = false;
  float opacity = 0;
  float scale = 1;
  engine::Vec2 position{0, 0};  // screen pixels, origin bottom-left

 private:
  void ScaleTo(float target);
  engine::Tween fade_, scaleTween_;
};
