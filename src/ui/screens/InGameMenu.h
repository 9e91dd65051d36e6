#pragma once
// The controls shown while a common level is played: restart, and skip the
// level for a video.
#include "ui/framework/UiElement.h"

class InGameMenu : public UiElement {
  ENGINE_COMPONENT(InGameMenu)
 public:
  // How often a hidden skip button looks again for a ready video, in real seconds.
  static constexpr float SKIP_RECHECK_INTERVAL = 0.5f;

  void OnShow() override;
  void OnResetButtonPressed();
  void Start() override;
  void Update() override;

 private:
  static bool SkipMayBeOffered();
  double nextSkipCheck_ = 0;
};
