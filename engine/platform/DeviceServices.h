#pragma once
// Where the phone services meet the system they run on: one source per platform
// (DeviceServices.cpp for the desktop, web/DeviceServices.cpp for the browser; Platform.cmake
// picks one). The services' own rules (allowed schemes, records, the notification schedule, the
// pulses of a waveform) stay in their files and are the same everywhere; these calls only do
// the system's part, on the main loop, and never block.
#include <span>
#include <string>

namespace engine {

struct HapticPulse;
struct LocalNotification;

namespace device {

// Vibration: the pulses of one call, their starts counted from now. A later call replaces what
// is still to come, as a phone's vibrator does.
void PlayPulses(std::span<const HapticPulse> pulses);
// Starts the pulses that have come due, where the system needs that done frame by frame.
void UpdatePulses();
void StopPulses();
bool HasAmplitudeControl();

// Hands an address the page opener allowed to the system; false (having said why) when the
// system would not take it.
bool OpenPage(const std::string& address);

// The game has notifications for the player: where the system asks the player's leave first,
// it is asked now or at the player's next gesture, never unasked.
void WantNotifications();
// Shows a notification that came due; false, with the reason, when it cannot be shown.
bool ShowNotification(const LocalNotification& notification, std::string& whyNot);
void CloseNotification(int id);
void CloseAllNotifications();
// The notification whose tap opened the app, or -1; answered once.
int TakeLaunchNotification();

// Shares through the system's share sheet (the image as a file, if it can be read).
void Share(const std::string& imagePath, const std::string& title, const std::string& text);

// The page the store's review flow falls back to where the system has no review service;
// empty where it has one.
std::string ReviewFallbackPage();

}  // namespace device
}  // namespace engine
