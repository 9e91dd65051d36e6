#pragma once
// The cross-promotion panel of the start screen: the advertised game's video (child
// "VideoParent/Video": a video player and the raw image showing its texture) and its name
// (child "Name"). The panel's button calls OnClick.
//
// Shown by TovrenAdManager: Init with the ad, then Show once the panel is active. The
// impression counts after one second on screen; a tap before that reports it first. A video
// that does not decode hides the panel and reports nothing.
#include <optional>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "monetization/TovrenAdData.h"

namespace engine {
class VideoPlayer;
class Text;
}  // namespace engine

class TovrenAd : public engine::Component {
  ENGINE_COMPONENT(TovrenAd)
 public:
  static constexpr const char* VIDEO_PATH = "VideoParent/Video";
  static constexpr const char* NAME_PATH = "Name";
  // Unscaled seconds on screen before the impression counts.
  static constexpr float IMPRESSION_DELAY = 1.0f;

  std::optional<TovrenAdData> tovrenAdData;
  bool impressionComplete = false;

  void Awake() override;

  void Init(const TovrenAdData& data);
  void Show();
  void OnClick();

  engine::VideoPlayer* videoPlayer() const;

 private:
  engine::Routine ShowInternal();
  engine::Text* nameText() const;
  static void ShowTargetTexture(engine::VideoPlayer& player);
  void ReportImpression();
  bool SkipIfVideoFailed();
};
