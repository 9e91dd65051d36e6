/*
 * Plays one advertised game's video in the panel and turns time on screen and taps into calls to
 * the manager. The optional ad data is the panel's state: Init fills it, a tap or a failed video
 * empties it, and without it neither an impression nor a click is reported. A routine started by
 * Show polls the player each frame while it counts down to the impression.
 */
#include "monetization/TovrenAd.h"

#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "monetization/TovrenAdManager.h"

void TovrenAd::Awake() {
  if (auto* button = gameObject()->GetComponent<engine::Button>())
    button->AddListener([this] { OnClick(); });
}

// Null when the child or its component is missing, so callers test the result.
engine::VideoPlayer* TovrenAd::videoPlayer() const {
  engine::Transform* child = transform().Find(VIDEO_PATH);
  return child ? child->gameObject().GetComponent<engine::VideoPlayer>() : nullptr;
}

engine::Text* TovrenAd::nameText() const {
  engine::Transform* child = transform().Find(NAME_PATH);
  return child ? child->gameObject().GetComponent<engine::Text>() : nullptr;
}

void TovrenAd::Init(const TovrenAdData& data) {
  // Stored before the player is looked up, so a panel without a player still knows which ad to
  // skip.
  tovrenAdData = data;
  engine::VideoPlayer* player = videoPlayer();
  if (!player) return;
  player->Stop();
  player->url = TovrenAdManager::GetAdFileLocation(data.adId);
  // No frame of an earlier ad may show before this one's first.
  player->ClearTarget(engine::Color::White());
  ShowTargetTexture(*player);
}

void TovrenAd::ShowTargetTexture(engine::VideoPlayer& player) {
  if (auto* image = player.gameObject()->GetComponent<engine::RawImage>()) {
    if (player.targetTexture) image->textureRef = player.targetTexture->color;
  }
}

void TovrenAd::Show() {
  // Ends the countdown of an earlier ad, which would otherwise report an impression for this one.
  StopAllRoutines();
  StartRoutine(ShowInternal());
}

engine::Routine TovrenAd::ShowInternal() {
  impressionComplete = false;
  if (engine::Text* name = nameText()) name->text = tovrenAdData ? tovrenAdData->gameName : "";
  engine::VideoPlayer* player = videoPlayer();
  if (player) {
    // The panel may have been inactive until now: bind the texture once everything is awake.
    ShowTargetTexture(*player);
    player->Play();
  }
  if (SkipIfVideoFailed()) co_return;
  // Shown at 12.0 unscaled seconds, the ad counts at the first frame from 13.0 on, also while the
  // game is paused. The player is asked again each frame because a decoding failure may show up
  // only after playing has begun.
  const double until = engine::Time::unscaledTime() + IMPRESSION_DELAY;
  while (engine::Time::unscaledTime() < until) {
    co_await engine::NextFrame{};
    if (SkipIfVideoFailed()) co_return;
  }
  ReportImpression();
}

bool TovrenAd::SkipIfVideoFailed() {
  engine::VideoPlayer* player = videoPlayer();
  if (!tovrenAdData || (player && !player->failed() && !player->url.empty())) return false;
  engine::Log::Error(
      "Cross-promotion video of \"" + tovrenAdData->gameId + "\" does not play; the ad is skipped",
      this);
  // Only a player with a file to blame reports it; a missing player or empty url merely hides the
  // panel.
  if (TovrenAdManager::instance && player && !player->url.empty()) {
    TovrenAdManager::instance->OnVideoFailed(tovrenAdData->adId);
  }
  tovrenAdData.reset();
  gameObject()->SetActive(false);
  return true;
}

void TovrenAd::ReportImpression() {
  // The flag makes a tap and the countdown report one impression between them, whichever comes
  // first.
  if (impressionComplete || !tovrenAdData) return;
  impressionComplete = true;
  TovrenAdManager::OnImpression(*tovrenAdData);
}

void TovrenAd::OnClick() {
  if (!tovrenAdData) return;
  ReportImpression();
  // The data is moved out before the manager is called, so a second tap finds no ad and does
  // nothing. The impression has to be reported before this, as it reads the same data.
  TovrenAdData data = std::move(*tovrenAdData);
  tovrenAdData.reset();
  if (TovrenAdManager::instance) TovrenAdManager::instance->OnClick(data);
}

ENGINE_REGISTER_COMPONENT(TovrenAd)
