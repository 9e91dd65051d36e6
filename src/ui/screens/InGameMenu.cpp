#include "ui/screens/InGameMenu.h"

#include "core/EventManager.h"
#include "core/events/ProgressionEvents.h"
#include "ui/framework/Ui.h"
#include "ui/screens/ScreenAds.h"
#include "ui/screens/ScreenParts.h"

ENGINE_REGISTER_COMPONENT(InGameMenu)

void InGameMenu::Start() {
  ScreenParts::Bind(ScreenParts::Child(*this, "RestartButton"), [this] { OnResetButtonPressed(); });
}

void InGameMenu::OnShow() {
  const CommonUiConfig& config = ScreenParts::Config();
  if (auto* skip = ScreenParts::Get<engine::OpacityGroup>(gameObject(), "SkipButton")) {
    if (config.showSkipLevelButton && ScreenAds::IsRewardedAdReady()) {
      Ui::MakeVisible(*skip);
    } else {
      Ui::MakeInvisible(*skip);
    }
  }
  if (!config.showRestartButton)
    ScreenParts::SetActive(ScreenParts::Child(*this, "RestartButton"), false);
}

void InGameMenu::OnResetButtonPressed() {
  if (EventManager::instance) EventManager::instance->Call<Events::Progression::Restart>();
}
