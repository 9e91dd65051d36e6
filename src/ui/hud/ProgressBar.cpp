/*
 * Shows how far the level has come: events drive the fill, while the two level numbers and the
 * best-progress marker are set in Reset. Start looks up the parts, subscribes and then calls Reset
 * once itself; after that each Init event calls it again. Every part may be missing, in which case
 * its step is skipped.
 */
#include "ui/hud/ProgressBar.h"

#include "core/EventManager.h"
#include "core/events/CoreEvents.h"
#include "core/events/ProgressionEvents.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiTweens.h"
#include "progression/ChallengesManager.h"
#include "progression/LevelManager.h"
#include "ui/screens/ScreenParts.h"

namespace {
// Child paths of the parts looked up here, as the templates lay them out (the shipped-assets
// test fails on one that an asset lacks).
constexpr const char* kCurrentLevel = "CurrentLevel";
constexpr const char* kFill = "Fill";
constexpr const char* kHighscoreMarker = "HighscoreMarker";
constexpr const char* kNextLevel = "NextLevel";
constexpr const char* kRectangleText = "Rectangle/Text";
}  // namespace

ENGINE_REGISTER_COMPONENT(ProgressBar)

ProgressBar::Marker ProgressBar::MarkerFor(int bestPercent, float fillWidth) {
  bool shown = bestPercent >= MIN_MARKED_PERCENT;
  return {shown, shown ? bestPercent : 0,
          static_cast<float>(bestPercent) / 100 * fillWidth - fillWidth / 2};
}

void ProgressBar::Start() {
  fill = ScreenParts::Get<engine::Image>(gameObject(), kFill);
  if (fill) fill->fillAmount = 0;
  highscoreMarker = ScreenParts::Child(*this, kHighscoreMarker);
  highscorePercentage = ScreenParts::Get<engine::Text>(highscoreMarker.get(), kRectangleText);
  highscoreGroup = ScreenParts::Get<engine::OpacityGroup>(gameObject(), kHighscoreMarker);
  if (EventManager::instance) {
    EventManager& bus = *EventManager::instance;
    bus.AddListener<Events::Core::Init>(this, [this] { Reset(); });
    bus.AddListener<Events::Progression::LevelProgressChanged>(
        this, [this](const Events::Progression::LevelProgressChanged& e) {
          // The running tween goes first, or two tweens would write the same fillAmount.
          fillTweener.Kill();
          if (fill) fillTweener = engine::TweenFill(*fill, e.progress, 0.3f).SetUpdate(true);
        });
  }
  Reset();
}

void ProgressBar::Reset() {
  if (fill) fill->fillAmount = 0;
  ChallengesManager* challenges = ChallengesManager::instance;
  // A challenge has a number of its own and no best progress, so the marker is only made
  // transparent and its old position and text stay.
  if (challenges && challenges->IsAnyChallengeActive()) {
    int number = challenges->GetActiveChallengeNumber();
    ScreenParts::SetText(gameObject(), kCurrentLevel, std::to_string(number));
    ScreenParts::SetText(gameObject(), kNextLevel, std::to_string(number + 1));
    highscore = 0;
    if (highscoreGroup) highscoreGroup->alpha = 0;
    return;
  }
  int level = LevelManager::instance ? LevelManager::instance->commonLevelNumber : 1;
  int best = LevelManager::instance ? LevelManager::instance->currentLevelMaxProgressPercent : 0;
  auto* fillRect = fill ? fill->GetComponent<engine::UiRect>() : nullptr;
  // Without a fill the width is 0, which puts the marker at x = 0.
  Marker marker = MarkerFor(best, fillRect ? fillRect->size().x : 0);
  highscore = marker.highscore;
  if (highscoreGroup) highscoreGroup->alpha = marker.shown ? 1.0f : 0.0f;
  if (auto* rect = highscoreMarker ? highscoreMarker->GetComponent<engine::UiRect>() : nullptr) {
    engine::TweenAnchorPosX(*rect, marker.x, 0.01f);
  }
  if (highscorePercentage) highscorePercentage->text = std::to_string(highscore) + "%";
  ScreenParts::SetText(gameObject(), kCurrentLevel, std::to_string(level));
  ScreenParts::SetText(gameObject(), kNextLevel, std::to_string(level + 1));
}
