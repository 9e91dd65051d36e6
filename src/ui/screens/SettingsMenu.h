#pragma once
// The settings switches for sound, music, vibration and notifications, kept in the preferences.
// Closing it, by the back key too, goes through the UI manager. In a build with the developer
// tools, five presses on the console button open the log console.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "ui/framework/ToggleButton.h"
#include "ui/framework/UiElement.h"

class SettingsMenu : public UiElement {
  ENGINE_COMPONENT(SettingsMenu)
 public:
  static constexpr int CONSOLE_PRESSES = 5;
  static constexpr float VIBRATION_DELAY = 0.1f;      // game time
  static constexpr float NOTIFICATIONS_DELAY = 0.2f;  // unscaled time

  engine::Ref<engine::GameObject> soundButton;          // "Panel/Sound/SoundButton"
  engine::Ref<engine::GameObject> musicButton;          // "Panel/Music/MusicButton"
  engine::Ref<engine::GameObject> vibrationButton;      // "Panel/Vibration/VibrationButton"
  engine::Ref<engine::GameObject> notificationsButton;  // "Panel/Notifications/NotificationsButton"
  int consoleButtonPressCount = 0;
  // Opens the developer console's log window; connected by the developer tools, which sit above
  // the screens.
  static inline void (*openConsoleLogWindow)() = nullptr;

  void Start() override;
  void OnShow() override;
  bool HandleBackButton() override;

  void OnSoundButtonPressed();
  void OnMusicButtonPressed();
  void OnVibrationButtonPressed();
  void OnNotificationsButtonPressed();
  void OnCloseClicked();
  void OnBackgroundPressed();
  void OnConsoleButtonPressed();

 private:
  void FindSwitches();
  engine::Routine VibrateSoon();
  engine::Routine RescheduleNotificationsSoon();
  bool bound_ = false;
};
