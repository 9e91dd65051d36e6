/*
 * Builds mono test clips, renders the mix of a loopback device and measures it. A test plays a
 * clip through a source, calls Render for the next stretch of the mix and hands the result to the
 * measuring functions.
 */
#pragma once
// Clips made of a sine, and measurements of what a loopback device renders.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"

namespace audio_test {

constexpr int kRate = 22050;
// Twice the clip rate, so the device has to resample the clips.
constexpr int kMixRate = 44100;

inline std::unique_ptr<engine::AudioClip> SineClip(const std::string& name, float seconds,
                                                   float amplitude = 0.5f, float hz = 440) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * kRate));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    double phase = 2 * M_PI * hz * static_cast<double>(i) / kRate;
    // amplitude must not exceed 1, or the peaks no longer fit into 16 bits.
    samples[i] = static_cast<std::int16_t>(std::lround(32767.0 * amplitude * std::sin(phase)));
  }
  return engine::AudioClip::FromSamples(name, std::move(samples), 1, kRate);
}

// seconds of the mix, interleaved stereo.
inline std::vector<float> Render(engine::AudioDevice& device, float seconds) {
  // Two values per frame: 0.5 s at 44100 Hz makes 22050 frames and 44100 floats.
  std::vector<float> mix(static_cast<std::size_t>(seconds * device.sampleRate()) * 2);
  device.Render(mix);
  return mix;
}

inline float Peak(const std::vector<float>& mix) {
  float peak = 0;
  for (float v : mix) peak = std::max(peak, std::fabs(v));
  return peak;
}

// Seconds from the start to the end of the last 10 ms window louder than threshold (RMS).
inline float AudibleLength(const std::vector<float>& mix, int rate, float threshold = 0.002f) {
  const std::size_t window = static_cast<std::size_t>(rate / 100) * 2;
  float last = 0;
  // A remainder shorter than one window is left out.
  for (std::size_t start = 0; start + window <= mix.size(); start += window) {
    double sum = 0;
    for (std::size_t i = start; i < start + window; ++i) sum += mix[i] * mix[i];
    if (std::sqrt(sum / window) > threshold) {
      // Halving turns values into frames: 44100 / 2 / 44100 gives 0.5 s.
      last = static_cast<float>(start + window) / 2 / static_cast<float>(rate);
    }
  }
  return last;
}

inline float Rms(const std::vector<float>& mix) {
  double sum = 0;
  for (float v : mix) sum += v * v;
  // An empty mix gives 0 instead of a division by zero.
  return mix.empty() ? 0 : static_cast<float>(std::sqrt(sum / mix.size()));
}

}  // namespace audio_test
