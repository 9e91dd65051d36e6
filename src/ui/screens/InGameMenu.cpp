#include "ui/screens/InGameMenu.h"

#include "core/EventManager.h"
#include "core/events/ProgressionEvents.h"
#include "engine/core/Time.h"
#include "ui/framework/Ui.h"
#include "ui/screens/ScreenAds.h"
#include "ui/screens/ScreenParts.h"

namespace {
// Child paths of the parts looked up here, as the templates lay them out (the shipped-assets
// test fails on one that an asset lacks).
constexpr const char* kRestartButton = "RestartButton";
constexpr const char* kSkipButton = "SkipButton";
}  // namespace

ENGINE_REGISTER_COMPONENT(InGameMenu)

void InGameMenu::Start() {
  ScreenParts::Bind(ScreenParts::Child(*this, kRestartButton), [this] { OnResetButtonPressed(); });
}

bool InGameMenu::SkipMayBeOffered() {
  return ScreenParts::Config().showSkipLevelButton && ScreenAds::IsRewardedAdReady();
}

void InGameMenu::OnShow() {
  const CommonUiConfig& config = ScreenParts::Config();
  if (auto* skip = ScreenParts::Get<engine::OpacityGroup>(gameObject(), kSkipButton)) {
    if (SkipMayBeOffered()) {
      Ui::MakeVisible(*skip);
    } else {
      Ui::MakeInvisible(*skip);
    }
  }
  if (!config.showRestartButton)
    ScreenParts::SetActive(ScreenParts::Child(*this, kRestartButton), false);
}

// A video still loading when the controls came up would otherwise keep the way on hidden for the
// whole level: the button shows as soon as one is ready.
void InGameMenu::Update() {
  if (engine::Time::unscaledTime() < nextSkipCheck_) return;
  nextSkipCheck_ = engine::Time::unscaledTime() + SKIP_RECHECK_INTERVAL;
  auto* skip = ScreenParts::Get<engine::OpacityGroup>(gameObject(), kSkipButton);
  if (skip && !Ui::IsActive(*skip->gameObject()) && Ui::IsActive(*gameObject()) &&
      SkipMayBeOffered()) {
    Ui::MakeVisible(*skip);
  }
}

void InGameMenu::OnResetButtonPressed() {
  if (EventManager::instance) EventManager::instance->Call<Events::Progression::Restart>();
}
