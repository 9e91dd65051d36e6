#pragma once
// The gem counter (the child "Gems" of "Inventory"), shown and hidden by its active flag. Small
// changes show at once with a pop of the number; a large gain waits for the first gem particle to
// arrive and then counts up. Every arriving gem plays the pickup sound at a climbing pitch, pops
// the icon and gives a haptic tick.
#include "core/Singleton.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "ui/framework/UiElement.h"
#include "ui/hud/GemCountDisplay.h"
#include "ui/hud/GemFeedback.h"

class GemGroup : public UiElement {
  ENGINE_COMPONENT(GemGroup)
 public:
  static inline ManagerInstance<GemGroup> instance;
  static inline const engine::Vec3 ADD_GEM_TEXT_SCALE{1.2f, 1.2f, 1};
  static inline const engine::Vec3 GEM_ABSORB_SCALE{1.2f, 1.2f, 1};

  bool listenersInitialized = false;
  engine::Ref<engine::Text> text;
  engine::Ref<engine::GameObject> icon;
  engine::Vec3 initialTextScale{1, 1, 1};
  engine::Vec3 initialIconScale{1, 1, 1};
  engine::Tween countScaleTweener, gemScaleTweener, countTweener;
  int tweeningCount = 0;

  void Init();
  void Show();
  void Hide() { gameObject()->SetActive(false); }
  bool IsShowing() const { return gameObject()->activeSelf(); }
  void ForceFinishAnimations();

  // The number "Text" shows now; the last number written when it holds anything else.
  int ShownCount() const;
  const GemCountDisplay& display() const { return display_; }
  const GemFeedback& feedback() const { return feedback_; }

  void Update() override;
  void OnDestroy() override;

 private:
  void Reset();
  void ShowCount(int value);
  void StartCount();
  void PlayGemSound();
  void PopIcon();
  void OnParticleAbsorbed();
  static int Balance();
  static float Now();

  GemCountDisplay display_;
  GemFeedback feedback_;
  int lastWritten_ = 0;
};
