#pragma once
// The loading screen's progress bar. Nine tenths of it follow the loading queue's finished steps
// and the last tenth the background load of the game scene; the fill closes half the distance to
// a new target per frame, so it glides instead of jumping, and the bar fades in on unscaled time.
// Its object holds the opacity group; the fill is the image "FillParent/Fill" below it.
#include "engine/assets/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/OpacityGroup.h"

class LoadingBar : public engine::Component {
  ENGINE_COMPONENT(LoadingBar)
 public:
  static constexpr const char* FILL_PATH = "FillParent/Fill";
  // The share of the bar that the loading queue fills; the scene load fills the rest.
  static constexpr float LOADING_QUEUE_SHARE = 0.9f;
  // Opacity gained per second of unscaled time.
  static constexpr float FADE_IN_SPEED = 2.5f;

  engine::Ref<engine::OpacityGroup> canvasGroup;
  engine::Ref<engine::Image> fill;
  bool firstUpdate = true;
  float targetProgress = 0;
  float progressChangeStep = 0;

  // Where the bar is heading now, from the loading queue and the scene load.
  static float CurrentTarget();

  // One frame's move of the fill towards a target: a new target sets the step to half the
  // remaining distance; a target below the fill is taken at once.
  void Advance(float target);

  void Start() override;
  void Update() override;

 private:
  void FadeIn();
};
