// The browser's side of the phone services. The work is done by the page's script
// (app/web/game_services.js, window.gameServices): the share sheet or the clipboard, the
// vibrator, new tabs, the service worker's notifications. Where the page lacks that script or
// the browser lacks a service, each call does nothing and the service's own record still holds.
#include "engine/platform/DeviceServices.h"

#include <emscripten.h>

#include <algorithm>
#include <vector>

#include "engine/platform/Haptics.h"
#include "engine/platform/LocalNotifications.h"

namespace {

EM_JS(void, JsVibrate, (const int* pattern, int count), {
  if (!window.gameServices) return;
  gameServices.vibrate(Array.from(HEAP32.subarray(pattern >> 2, (pattern >> 2) + count)));
});

EM_JS(int, JsOpenPage, (const char* address),
      { return window.gameServices ? gameServices.openPage(UTF8ToString(address)) : 0; });

EM_JS(void, JsWantNotifications, (), {
  if (window.gameServices) gameServices.wantNotifications();
});

// The reason it cannot be shown is written to whyNot (empty: handed to the browser).
EM_JS(void, JsShowNotification,
      (int id, const char* title, const char* text, char* whyNot, int whyNotSize), {
        const reason = window.gameServices ? gameServices.showNotification(id, UTF8ToString(title),
                                                                           UTF8ToString(text))
                                           : "the page has no notification service";
        stringToUTF8(reason, whyNot, whyNotSize);
      });

EM_JS(void, JsCloseNotification, (int id), {
  if (window.gameServices) gameServices.closeNotification(id);
});

EM_JS(int, JsTakeLaunchNotification, (),
      { return window.gameServices ? gameServices.takeLaunchNotification() : -1; });

EM_JS(void, JsShare, (const char* imagePath, const char* title, const char* text), {
  if (window.gameServices) {
    gameServices.share(UTF8ToString(imagePath), UTF8ToString(title), UTF8ToString(text));
  }
});

EM_JS(int, JsReviewFallbackPage, (char* out, int size), {
  const page = window.gameServices ? gameServices.storePage() : "";
  stringToUTF8(page, out, size);
  return lengthBytesUTF8(page);
});

constexpr int kTextSize = 2048;

}  // namespace

namespace engine::device {

// The browser takes a whole pattern at once: on, off, on ... from now. A waveform that starts
// with a pause begins with an empty pulse.
void PlayPulses(std::span<const HapticPulse> pulses) {
  std::vector<int> pattern;
  int at = 0;
  for (const HapticPulse& pulse : pulses) {
    const int pause = std::max(pulse.startMs - at, 0);
    if (pattern.empty() && pause > 0) pattern.push_back(0);
    if (!pattern.empty()) pattern.push_back(pause);
    pattern.push_back(pulse.durationMs);
    at = std::max(at, pulse.startMs) + pulse.durationMs;
  }
  if (!pattern.empty()) JsVibrate(pattern.data(), static_cast<int>(pattern.size()));
}

void UpdatePulses() {}

void StopPulses() {}

// navigator.vibrate has durations only.
bool HasAmplitudeControl() {
  return false;
}

bool OpenPage(const std::string& address) {
  return JsOpenPage(address.c_str()) != 0;
}

void WantNotifications() {
  JsWantNotifications();
}

bool ShowNotification(const LocalNotification& n, std::string& whyNot) {
  char reason[kTextSize] = {};
  JsShowNotification(n.id, n.title.c_str(), n.text.c_str(), reason, kTextSize);
  whyNot = reason;
  return whyNot.empty();
}

void CloseNotification(int id) {
  JsCloseNotification(id);
}

void CloseAllNotifications() {
  JsCloseNotification(-1);
}

int TakeLaunchNotification() {
  return JsTakeLaunchNotification();
}

void Share(const std::string& imagePath, const std::string& title, const std::string& text) {
  JsShare(imagePath.c_str(), title.c_str(), text.c_str());
}

std::string ReviewFallbackPage() {
  std::vector<char> page(kTextSize);
  const int length = JsReviewFallbackPage(page.data(), kTextSize);
  return length < kTextSize ? std::string(page.data()) : std::string();
}

}  // namespace engine::device

// A tap on one of the game's notifications while the page is open: the page was brought to the
// front; the tapped notification is the one that opened the game.
extern "C" EMSCRIPTEN_KEEPALIVE void game_notification_tapped(int id) {
  engine::LocalNotifications::Get().SetLaunchNotificationId(id);
}
