#pragma once
// The badge that invites the player to the challenges: it pops in from level MIN_LEVEL on and
// goes away for good once any challenge has been played.
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/ui/OpacityGroup.h"
#include "ui/framework/AnimatedUiElement.h"

class ChallengesNotificationController : public engine::Component {
  ENGINE_COMPONENT(ChallengesNotificationController)
 public:
  static constexpr int MIN_LEVEL = 20;

  engine::Ref<AnimatedUiElement> animatedElement;
  bool showing = false;

  static bool ShouldShow();

  void Start() override;
  void Update() override;

 private:
  void SetShown(bool shown);
  engine::Ref<engine::OpacityGroup> group_;
};
