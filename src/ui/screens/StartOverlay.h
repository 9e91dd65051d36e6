#pragma once
// An optional full-screen overlay of the start menu with a pulsing text; a tap on it starts the
// level. The text squashes and stretches every 1.8 s from each Init until the level starts.
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/PointerHandler.h"

class StartOverlay : public engine::Component, public engine::PointerHandler {
  ENGINE_COMPONENT(StartOverlay)
 public:
  static constexpr float TEXT_SCALE_CHANGE_X = 0.08f;
  static constexpr float TEXT_SCALE_CHANGE_Y = 0.064f;
  static constexpr float TEXT_ANIMATION_STEP = 0.2f;
  static constexpr float TEXT_ANIMATION_INTERVAL = 0.75f;

  engine::Ref<engine::GameObject> text;
  engine::Vec3 initialTextScale{1, 1, 1};
  bool initialized = false;
  engine::Sequence textSequence;

  void OnClick();

  void Start() override;
  std::uint32_t pointerEvents() const override { return kClick; }
  void OnPointerClick(const engine::PointerEvent&) override { OnClick(); }

 private:
  void StartTextAnimation();
  void StopTextAnimation();
};
