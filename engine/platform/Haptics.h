#pragma once
// The phone's vibrator as the game uses it: single pulses and one-shot waveforms, strengths on
// the device scale 1 ... 255. The desktop back end plays them as rumble on the first attached
// game controller (when there is a window and a controller); the browser's through
// navigator.vibrate, which has durations only (so no amplitude control there). Both always
// record them, so tests and --trace-events can check the patterns: one "haptics pulse" line
// per pulse.
//
//   Haptics::Vibrate(30, 127);
//   Haptics::PlayWaveform({0, 40, 410, 40}, {0, 255, 0, 255});   // off, on, off, on
//   Haptics::Update();   // once a frame: starts the waveform's later pulses on time
#include <cstdint>
#include <iosfwd>
#include <span>
#include <vector>

namespace engine {

struct HapticPulse {
  int startMs;  // after the call that asked for it
  int durationMs;
  int strength;  // 1 ... 255
  bool operator==(const HapticPulse&) const = default;
};

class Haptics {
 public:
  static constexpr int MAX_STRENGTH = 255;

  static void Vibrate(int durationMs, int strength);
  // Alternating segments from off: timingsMs[i] long at strengths[i]; segments at strength 0
  // are pauses. Played once. Mismatched lengths play the common part.
  static void PlayWaveform(std::span<const int> timingsMs, std::span<const int> strengths);
  // Whether the device can vary the strength; a test can take it away.
  static bool HasAmplitudeControl();
  static void SetAmplitudeControl(bool supported);
  // Starts the rumble of waveform pulses that have come due; cheap when none is waiting.
  static void Update();

  // Every pulse asked for since start-up or the last reset, in order.
  static const std::vector<HapticPulse>& record();
  static void ResetRecord();
  // Writes one line per pulse to out (null: off), for the game's --trace-events.
  static void SetTrace(std::ostream* out);
};

}  // namespace engine
