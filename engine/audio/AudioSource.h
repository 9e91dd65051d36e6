#pragma once
// A voice on a scene object: plays one clip at a time with its own gain, pitch and looping,
// through an optional mixer group. With a device open it is an OpenAL source; without one (a
// headless run, a machine with no output) it keeps time on the unscaled clock, so IsPlaying
// answers the same way and the game behaves alike with and without sound.
//
//   auto* source = object->AddComponent<AudioSource>();
//   source->clip = clip;
//   source->volume = 0.5f;
//   source->Play();
#include <cstdint>

#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
  ENGINE_COMPONENT(AudioSource)
 public:
  AudioClip* clip = nullptr;
  AudioMixerGroup* outputAudioMixerGroup = nullptr;

  AudioSource();
  ~AudioSource() override;
  static void Reflect(Fields<AudioSource>& f);

  // Starts the clip from its beginning (a playing clip restarts); nothing without a loaded clip.
  void Play();
  void Stop();
  bool IsPlaying() const;

  float volume() const { return volume_; }
  void SetVolume(float volume);
  float pitch() const { return pitch_; }
  void SetPitch(float pitch);
  bool loop() const { return loop_; }
  void SetLoop(bool loop);
  // Counts the calls of Play, so that a handle to one playback can tell it was replaced.
  std::uint32_t playCount() const { return playCount_; }
  // The gain the listener hears this source at: volume times the group's gain.
  float effectiveGain() const;

  // Re-applies the gain of every source routed to group (its volume changed).
  static void RefreshGains(const AudioMixerGroup* group);
  // Frees every source's voice (the device is closing); they stop.
  static void ReleaseAllVoices();

  void OnDisable() override;

 private:
  unsigned Voice();
  void ApplyGain();
  double PlayedSeconds() const;

  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  std::uint32_t playCount_ = 0;
  unsigned voice_ = 0;
  // The clock of a source without a device: seconds of the clip played before the last pitch
  // change, and the unscaled time of that change.
  bool simulatedPlaying_ = false;
  double simulatedOffset_ = 0;
  double simulatedSince_ = 0;
  float simulatedLength_ = 0;
};

}  // namespace engine
