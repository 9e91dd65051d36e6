#include "engine/platform/Haptics.h"

#include <SDL.h>

#include <algorithm>
#include <deque>
#include <ostream>

#include "engine/core/TraceLine.h"

namespace engine {

namespace {

struct State {
  std::vector<HapticPulse> record;
  std::ostream* trace = nullptr;
  bool amplitudeControl = true;
  bool controllerSubsystem = false;
  SDL_GameController* controller = nullptr;
  // Rumbles still to start, with their due time on SDL's millisecond clock.
  std::deque<std::pair<Uint64, HapticPulse>> pending;
};

State& S() {
  static State state;
  return state;
}

// The first attached game controller; only with a window (SDL's video is up), never headless.
SDL_GameController* Controller() {
  State& s = S();
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return nullptr;
  if (!s.controllerSubsystem) {
    s.controllerSubsystem = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!s.controllerSubsystem) return nullptr;
  }
  if (s.controller && SDL_GameControllerGetAttached(s.controller)) return s.controller;
  if (s.controller) SDL_GameControllerClose(s.controller);
  s.controller = nullptr;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_IsGameController(i) && (s.controller = SDL_GameControllerOpen(i))) break;
  }
  return s.controller;
}

void Rumble(const HapticPulse& pulse) {
  if (SDL_GameController* controller = Controller()) {
    auto intensity = static_cast<Uint16>(std::clamp(pulse.strength, 0, Haptics::MAX_STRENGTH) *
                                         0xFFFF / Haptics::MAX_STRENGTH);
    SDL_GameControllerRumble(controller, intensity, intensity,
                             static_cast<Uint32>(pulse.durationMs));
  }
}

void Add(const HapticPulse& pulse) {
  State& s = S();
  s.record.push_back(pulse);
  if (s.trace) {
    TraceLine(*s.trace) << "haptics pulse start=" << pulse.startMs
                        << "ms duration=" << pulse.durationMs << "ms strength=" << pulse.strength;
  }
  if (pulse.startMs == 0) {
    Rumble(pulse);
  } else if (Controller()) {
    s.pending.emplace_back(SDL_GetTicks64() + static_cast<Uint64>(pulse.startMs), pulse);
  }
}

}  // namespace

void Haptics::Vibrate(int durationMs, int strength) {
  if (durationMs <= 0) return;
  Add({0, durationMs, std::clamp(strength, 1, MAX_STRENGTH)});
}

void Haptics::PlayWaveform(std::span<const int> timingsMs, std::span<const int> strengths) {
  std::size_t count = std::min(timingsMs.size(), strengths.size());
  int at = 0;
  for (std::size_t i = 0; i < count; ++i) {
    int duration = std::max(timingsMs[i], 0);
    if (strengths[i] > 0 && duration > 0) {
      Add({at, duration, std::min(strengths[i], MAX_STRENGTH)});
    }
    at += duration;
  }
}

bool Haptics::HasAmplitudeControl() {
  return S().amplitudeControl;
}

void Haptics::SetAmplitudeControl(bool supported) {
  S().amplitudeControl = supported;
}

void Haptics::Update() {
  State& s = S();
  if (s.pending.empty()) return;
  Uint64 now = SDL_GetTicks64();
  while (!s.pending.empty() && s.pending.front().first <= now) {
    Rumble(s.pending.front().second);
    s.pending.pop_front();
  }
}

const std::vector<HapticPulse>& Haptics::record() {
  return S().record;
}

void Haptics::ResetRecord() {
  S().record.clear();
  S().pending.clear();
}

void Haptics::SetTrace(std::ostream* out) {
  S().trace = out;
}

}  // namespace engine
