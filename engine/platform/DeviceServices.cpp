// The desktop's side of the phone services: a game controller's rumble for the vibrator,
// xdg-open for pages, the desktop's notifier, the clipboard for the share sheet. Programs are
// started with an argument vector, never through a shell, and reaped later, never waited for.
#include "engine/platform/DeviceServices.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/LocalNotifications.h"

extern char** environ;

namespace engine::device {
namespace {

struct Rumbler {
  bool subsystem = false;
  SDL_GameController* controller = nullptr;
  // Rumbles still to start, with their due time on SDL's millisecond clock.
  std::deque<std::pair<Uint64, HapticPulse>> pending;
};

Rumbler& R() {
  static Rumbler rumbler;
  return rumbler;
}

// The first attached game controller; only with a window (SDL's video is up), never headless.
SDL_GameController* Controller() {
  Rumbler& r = R();
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return nullptr;
  if (!r.subsystem) {
    r.subsystem = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!r.subsystem) return nullptr;
  }
  if (r.controller && SDL_GameControllerGetAttached(r.controller)) return r.controller;
  if (r.controller) SDL_GameControllerClose(r.controller);
  r.controller = nullptr;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_IsGameController(i) && (r.controller = SDL_GameControllerOpen(i))) break;
  }
  return r.controller;
}

void Rumble(const HapticPulse& pulse) {
  if (SDL_GameController* controller = Controller()) {
    auto intensity = static_cast<Uint16>(std::clamp(pulse.strength, 0, Haptics::MAX_STRENGTH) *
                                         0xFFFF / Haptics::MAX_STRENGTH);
    SDL_GameControllerRumble(controller, intensity, intensity,
                             static_cast<Uint32>(pulse.durationMs));
  }
}

// Programs we started (xdg-open may stay until the browser it started is closed).
std::vector<pid_t>& Children() {
  static std::vector<pid_t> children;
  return children;
}

pid_t Spawn(std::vector<std::string> args) {
  std::erase_if(Children(), [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  Children().push_back(pid);
  return pid;
}

}  // namespace

void PlayPulses(std::span<const HapticPulse> pulses) {
  for (const HapticPulse& pulse : pulses) {
    if (pulse.startMs == 0) {
      Rumble(pulse);
    } else if (Controller()) {
      R().pending.emplace_back(SDL_GetTicks64() + static_cast<Uint64>(pulse.startMs), pulse);
    }
  }
}

void UpdatePulses() {
  Rumbler& r = R();
  if (r.pending.empty()) return;
  Uint64 now = SDL_GetTicks64();
  while (!r.pending.empty() && r.pending.front().first <= now) {
    Rumble(r.pending.front().second);
    r.pending.pop_front();
  }
}

void StopPulses() {
  R().pending.clear();
}

bool HasAmplitudeControl() {
  return true;
}

bool OpenPage(const std::string& address) {
  if (Spawn({"xdg-open", address}) > 0) return true;
  Log::Warning("Could not start xdg-open for " + address);
  return false;
}

void WantNotifications() {}

// The title and text are single arguments, whatever they hold, and come after "--" so that a
// title such as "--icon=..." is not read as an option.
bool ShowNotification(const LocalNotification& n, std::string& whyNot) {
  if (Spawn({LocalNotifications::NOTIFIER, "--app-name=Stickman Army", "--", n.title, n.text}) >
      0) {
    return true;
  }
  whyNot = std::string("\"") + LocalNotifications::NOTIFIER + "\" could not be started";
  return false;
}

// The desktop's notifier cannot take a shown notification back.
void CloseNotification(int) {}
void CloseAllNotifications() {}

int TakeLaunchNotification() {
  return -1;
}

void Share(const std::string&, const std::string&, const std::string& text) {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_SetClipboardText(text.c_str());
}

std::string ReviewFallbackPage() {
  return {};
}

}  // namespace engine::device
