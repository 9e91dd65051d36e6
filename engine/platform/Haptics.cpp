/*
 * Turns vibration calls into pulses, records them and passes them to the device layer. Durations
 * and strengths are brought into range first, so the record and the device get the same values.
 * One static state holds the record, the trace stream and the amplitude flag.
 */
#include "engine/platform/Haptics.h"

#include <algorithm>
#include <ostream>

#include "engine/core/TraceLine.h"
#include "engine/platform/DeviceServices.h"

namespace engine {

namespace {

struct State {
  std::vector<HapticPulse> record;
  std::ostream* trace = nullptr;
  bool amplitudeControl = device::HasAmplitudeControl();
};

State& S() {
  static State state;
  return state;
}

void Record(const HapticPulse& pulse) {
  State& s = S();
  s.record.push_back(pulse);
  if (s.trace) {
    TraceLine(*s.trace) << "haptics pulse start=" << pulse.startMs
                        << "ms duration=" << pulse.durationMs << "ms strength=" << pulse.strength;
  }
}

}  // namespace

void Haptics::Vibrate(int durationMs, int strength) {
  if (durationMs <= 0) return;
  // A strength of 0 or less still gives a pulse, at strength 1; in a waveform it is a pause.
  const HapticPulse pulse{0, durationMs, std::clamp(strength, 1, MAX_STRENGTH)};
  Record(pulse);
  device::PlayPulses({&pulse, 1});
}

void Haptics::PlayWaveform(std::span<const int> timingsMs, std::span<const int> strengths) {
  std::size_t count = std::min(timingsMs.size(), strengths.size());
  std::vector<HapticPulse> pulses;
  int at = 0;
  for (std::size_t i = 0; i < count; ++i) {
    int duration = std::max(timingsMs[i], 0);
    if (strengths[i] > 0 && duration > 0) {
      pulses.push_back({at, duration, std::min(strengths[i], MAX_STRENGTH)});
      Record(pulses.back());
    }
    // Pauses move the clock too: timings 0, 40, 410, 40 with strengths 0, 255, 0, 255 give pulses
    // starting at 0 and 450.
    at += duration;
  }
  if (!pulses.empty()) device::PlayPulses(pulses);
}

bool Haptics::HasAmplitudeControl() {
  return S().amplitudeControl;
}

void Haptics::SetAmplitudeControl(bool supported) {
  S().amplitudeControl = supported;
}

void Haptics::Update() {
  device::UpdatePulses();
}

const std::vector<HapticPulse>& Haptics::record() {
  return S().record;
}

void Haptics::ResetRecord() {
  S().record.clear();
  device::StopPulses();
}

// The stream is not owned: it must outlive its use here or be set back to null.
void Haptics::SetTrace(std::ostream* out) {
  S().trace = out;
}

}  // namespace engine
