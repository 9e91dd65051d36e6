#include "ui/screens/SettingsMenu.h"

#include "audio/AudioManager.h"
#include "audio/VibrationManager.h"
#include "core/App.h"
#include "engagement/NotificationManager.h"
#include "engine/ui/Button.h"
#include "persistence/Preferences.h"
#include "ui/framework/UiManagerBase.h"
#include "ui/screens/ScreenParts.h"

namespace {
// Child paths of the parts looked up here, as the templates lay them out (the shipped-assets
// test fails on one that an asset lacks).
constexpr const char* kBackground = "Background";
constexpr const char* kPanelCloseButton = "Panel/CloseButton";
constexpr const char* kPanelConsoleButton = "Panel/ConsoleButton";
constexpr const char* kPanelConsoleButtonText = "Panel/ConsoleButton/Text";
constexpr const char* kPanelMusicMusicButton = "Panel/Music/MusicButton";
constexpr const char* kPanelNotificationsNotificationsButton = "Panel/Notifications/NotificationsButton";
constexpr const char* kPanelSoundSoundButton = "Panel/Sound/SoundButton";
constexpr const char* kPanelVibrationVibrationButton = "Panel/Vibration/VibrationButton";
}  // namespace

ENGINE_REGISTER_COMPONENT(SettingsMenu)

namespace {

void SetSwitch(engine::GameObject* button, bool on) {
  if (auto* toggle = button ? button->GetComponent<ToggleButton>() : nullptr) toggle->SetState(on);
}

// The switch keeps its own toggle binding; the menu's handler is added beside it.
template <class F>
void AlsoOnClick(engine::GameObject* button, F handler) {
  if (auto* b = button ? button->GetComponent<engine::Button>() : nullptr) {
    b->AddListener(std::move(handler));
  }
}

}  // namespace

void SettingsMenu::FindSwitches() {
  soundButton = ScreenParts::Child(*this, kPanelSoundSoundButton);
  musicButton = ScreenParts::Child(*this, kPanelMusicMusicButton);
  vibrationButton = ScreenParts::Child(*this, kPanelVibrationVibrationButton);
  notificationsButton = ScreenParts::Child(*this, kPanelNotificationsNotificationsButton);
}

void SettingsMenu::Start() {
  if (bound_) return;
  bound_ = true;
  FindSwitches();
  // The switches' own toggles bind in their Start; initialising them first keeps the order
  // toggle, then handler, so a handler reads the switch's new look.
  for (engine::GameObject* button :
       {soundButton.get(), musicButton.get(), vibrationButton.get(), notificationsButton.get()}) {
    if (auto* toggle = button ? button->GetComponent<ToggleButton>() : nullptr) toggle->Start();
  }
  AlsoOnClick(soundButton.get(), [this] { OnSoundButtonPressed(); });
  AlsoOnClick(musicButton.get(), [this] { OnMusicButtonPressed(); });
  AlsoOnClick(vibrationButton.get(), [this] { OnVibrationButtonPressed(); });
  AlsoOnClick(notificationsButton.get(), [this] { OnNotificationsButtonPressed(); });
  ScreenParts::Bind(ScreenParts::Child(*this, kPanelCloseButton), [this] { OnCloseClicked(); });
  ScreenParts::Bind(ScreenParts::Child(*this, kBackground), [this] { OnBackgroundPressed(); });
  ScreenParts::Bind(ScreenParts::Child(*this, kPanelConsoleButton),
                    [this] { OnConsoleButtonPressed(); });
}

void SettingsMenu::OnShow() {
  Start();
  ScreenParts::SetText(gameObject(), kPanelConsoleButtonText, "Version " + App::GetVersion());
  Preferences* prefs = Preferences::instance;
  if (!prefs) return;
  SetSwitch(soundButton.get(), prefs->sound);
  SetSwitch(musicButton.get(), prefs->music);
  SetSwitch(vibrationButton.get(), prefs->vibration);
  SetSwitch(notificationsButton.get(), prefs->notifications);
}

void SettingsMenu::OnSoundButtonPressed() {
  Preferences* prefs = Preferences::instance;
  if (!prefs) return;
  prefs->SetSound(!prefs->sound);
  // Read after the flip, so switching sound on is confirmed by a click and switching it off stays
  // silent.
  if (prefs->sound) AudioManager::PlaySound("click");
}

// The music manager follows the preference on its next frame.
void SettingsMenu::OnMusicButtonPressed() {
  Preferences* prefs = Preferences::instance;
  if (!prefs) return;
  prefs->SetMusic(!prefs->music);
  if (prefs->sound) AudioManager::PlaySound("click");
}

void SettingsMenu::OnVibrationButtonPressed() {
  Preferences* prefs = Preferences::instance;
  if (!prefs) return;
  prefs->SetVibration(!prefs->vibration);
  if (prefs->vibration) StartRoutine(VibrateSoon());
}

engine::Routine SettingsMenu::VibrateSoon() {
  co_await engine::WaitForSeconds{VIBRATION_DELAY};
  // The preference is read again after the wait, as another press may have switched vibration off
  // meanwhile.
  if (Preferences::instance && Preferences::instance->vibration) VibrationManager::Medium();
}

void SettingsMenu::OnNotificationsButtonPressed() {
  Preferences* prefs = Preferences::instance;
  if (!prefs) return;
  prefs->SetNotifications(!prefs->notifications);
  // A quick double press reschedules once, for the switch's final state.
  StopAllRoutines();
  // With presses at 0 s and 0.1 s, the first routine is stopped before its 0.2 s are up and the
  // second one reschedules at 0.3 s.
  StartRoutine(RescheduleNotificationsSoon());
}

engine::Routine SettingsMenu::RescheduleNotificationsSoon() {
  co_await engine::WaitForSecondsRealtime{NOTIFICATIONS_DELAY};
  if (NotificationManager::instance) NotificationManager::instance->OnPreferenceChanged();
}

void SettingsMenu::OnCloseClicked() {
  if (UiManagerBase::main) UiManagerBase::main->Invoke("HideSettingsMenu");
}

void SettingsMenu::OnBackgroundPressed() {
  OnCloseClicked();
}

bool SettingsMenu::HandleBackButton() {
  OnCloseClicked();
  return true;
}

// The gesture is for the studio's testers; a store build has no console to open.
void SettingsMenu::OnConsoleButtonPressed() {
  ++consoleButtonPressCount;
#ifdef GAME_DEVTOOLS
  if (consoleButtonPressCount >= CONSOLE_PRESSES && openConsoleLogWindow) openConsoleLogWindow();
#endif
}
