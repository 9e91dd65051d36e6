#pragma once
// The pop-in, pop-out, press and pulse of a UI element. Shown with animation, it stretches in
// elastically from nothing; hidden, it shrinks away; pressed (when clickable) it shrinks a little
// and clicks; elements of HIGH or SUPER importance pulse while shown. All on unscaled time, so the
// UI animates while the game is paused. Scale targets are absolute: elements rest at scale 1.
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/PointerHandler.h"

class AnimatedUiElement : public engine::Component {
  ENGINE_COMPONENT(AnimatedUiElement)
 public:
  enum class Importance : std::int32_t { NORMAL = 0, HIGH = 1, SUPER = 2 };
  enum class SequenceType : std::int32_t {
    APPEAR = 0,
    DISAPPEAR = 1,
    TOGGLE = 2,
    HIGH = 3,
    SUPER = 4
  };

  // Receives the presses of a clickable element; added at run time.
  class ClickHandler : public engine::Component, public engine::PointerHandler {
    ENGINE_COMPONENT(ClickHandler)
   public:
    engine::Ref<AnimatedUiElement> owner;  // found on first use
    std::uint32_t pointerEvents() const override { return kDown | kUp; }
    void OnPointerDown(const engine::PointerEvent&) override;
    void OnPointerUp(const engine::PointerEvent&) override;

   private:
    AnimatedUiElement* Owner();
  };

  Importance importance = Importance::NORMAL;
  bool clickable = false;
  bool doAppear = true;  // takes part in the appear and disappear started without force
  engine::Sequence sequence;
  engine::Tween holdTweener;
  engine::Vec3 initialScale{1, 1, 1};
  SequenceType currentSequenceType = SequenceType::APPEAR;

  static void Reflect(engine::Fields<AnimatedUiElement>& f);

  void Appear(bool force);
  void Disappear(bool force);
  // Scale (0, 0, 1), ready for a later Appear.
  void SetInvisible(bool force);
  void SetImportance(Importance value);
  // The wobble of a switch that was flipped.
  void OnToggle();
  void KillAnimation();

  void Press();
  void Release();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void KillTweens();
  void PlayImportanceAnimation();
  bool Pulsing() const {
    return currentSequenceType == SequenceType::HIGH || currentSequenceType == SequenceType::SUPER;
  }
  void ResetTransform();
};

// The UI's click. The one place that asks the sound manager to play "click".
void PlayClickSound();
