#pragma once
// The level's progress bar: from the current level number to the next, filled by the level's
// progress, with a marker at the best progress reached in this level before (from 10 % on).
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/OpacityGroup.h"
#include "engine/ui/Text.h"
#include "ui/framework/UiElement.h"

class ProgressBar : public UiElement {
  ENGINE_COMPONENT(ProgressBar)
 public:
  // Below this the best progress is not worth a marker.
  static constexpr int MIN_MARKED_PERCENT = 10;

  struct Marker {
    bool shown;
    int highscore;  // percent
    float x;        // anchored x over a fill centred in its bar
  };
  static Marker MarkerFor(int bestPercent, float fillWidth);

  engine::Ref<engine::Image> fill;
  engine::Ref<engine::GameObject> highscoreMarker;
  engine::Ref<engine::Text> highscorePercentage;
  int highscore = 0;
  engine::Ref<engine::OpacityGroup> highscoreGroup;
  engine::Tween fillTweener;

  void Start() override;

 private:
  void Reset();
};
