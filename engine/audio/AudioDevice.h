#pragma once
// The game's one audio output. OpenAL Soft picks its back end itself (ALSOFT_DRIVERS and the
// file named by ALSOFT_CONF: "null" output, the "wave" file writer, pulse, alsa); headless runs
// open no device at all, and sources then keep time without sound. Tests can render the mix
// into memory through a loopback device instead.
//
//   auto device = AudioDevice::OpenDefault();          // null with one warning when there is none
//   auto loop = AudioDevice::OpenLoopback(44100, error);
//   loop->Render(frames);                              // stereo floats, as the listener hears them
#include <chrono>
#include <memory>
#include <span>
#include <string>

namespace engine {

class AudioDevice {
 public:
  static constexpr const char* NO_DEVICE_WARNING =
      "No audio device: the game plays on without sound";

  // The default output; null, after one warning, when no device can be opened.
  static std::unique_ptr<AudioDevice> OpenDefault();
  // A device that renders only when asked (Render); null with the reason when unavailable.
  static std::unique_ptr<AudioDevice> OpenLoopback(int sampleRate, std::string& error);
  // The open device, or null.
  static AudioDevice* current() { return current_; }

  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;
  // Stops every source and frees their voices and the clips' buffers before closing.
  ~AudioDevice();

  // Loopback devices only: mixes the next frames into out (interleaved stereo floats).
  void Render(std::span<float> stereoOut);
  int sampleRate() const { return sampleRate_; }
  // The gain of the whole mix as the listener hears it (1: as the sources say); above 1 it lifts
  // a quiet mix, and the output limiter keeps the loud moments from clipping.
  void SetMasterGain(float gain);
  float masterGain() const { return masterGain_; }
  // Wall-clock seconds since the device started mixing (the start of a wave-writer file).
  double secondsSinceOpen() const;
  bool loopback() const { return loopback_; }

 private:
  AudioDevice(void* device, void* context, int sampleRate, bool loopback);
  static std::unique_ptr<AudioDevice> MakeCurrent(void* device, int sampleRate, bool loopback,
                                                  const int* attributes, std::string& error);

  static inline AudioDevice* current_ = nullptr;
  void* device_;
  void* context_;
  int sampleRate_;
  bool loopback_;
  float masterGain_ = 1;
  std::chrono::steady_clock::time_point opened_ = std::chrono::steady_clock::now();
};

}  // namespace engine
