#include "ui/screens/InGameMenu.h"

#include "core/EventManager.h"
#include "core/events/ProgressionEvents.h"
#include "engine/core/Time.h"
#include "ui/framework/Ui.h"
#include "ui/screens/ScreenAds.h"
#include "ui/screens/ScreenParts.h"

ENGINE_REGISTER_COMPONENT(InGameMenu)

void InGameMenu::Start() {
  ScreenParts::Bind(ScreenParts::Child(*this, "RestartButton"), [this] { OnResetButtonPressed(); });
}

bool InGameMenu::SkipMayBeOffered() {
  return ScreenParts::Config().showSkipLevelButton && ScreenAds::IsRewardedAdReady();
}

void InGameMenu::OnShow() {
  const CommonUiConfig& config = ScreenParts::Config();
  if (auto* skip = ScreenParts::Get<engine::OpacityGroup>(gameObject(), "SkipButton")) {
    if (SkipMayBeOffered()) {
      Ui::MakeVisible(*skip);
    } else {
      Ui::MakeInvisible(*skip);
    }
  }
  if (!config.showRestartButton)
    ScreenParts::SetActive(ScreenParts::Child(*this, "RestartButton"), false);
}

// A video still loading when the controls came up would otherwise keep the way on hidden for the
// whole level: the button shows as soon as one is ready.
void InGameMenu::Update() {
  if (engine::Time::unscaledTime() < nextSkipCheck_) return;
  nextSkipCheck_ = engine::Time::unscaledTime() + SKIP_RECHECK_INTERVAL;
  auto* skip = ScreenParts::Get<engine::OpacityGroup>(gameObject(), "SkipButton");
  if (skip && !Ui::IsActive(*skip->gameObject()) && Ui::IsActive(*gameObject()) &&
      SkipMayBeOffered()) {
    Ui::MakeVisible(*skip);
  }
}

void InGameMenu::OnResetButtonPressed() {
  if (EventManager::instance) EventManager::instance->Call<Events::Progression::Restart>();
}
