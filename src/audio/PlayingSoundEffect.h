#pragma once
// One started effect, as Play returns it: change its pitch, looping or volume while it sounds.
// Once its source has been given to another effect (stolen or reused), the handle goes quiet:
// it no longer reports playing and its changes no longer reach the source.
#include <cstdint>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"

struct SoundEffect;

class PlayingSoundEffect {
 public:
  PlayingSoundEffect() = default;  // none: nothing was played
  PlayingSoundEffect(const SoundEffect& effect, engine::AudioClip* clip,
                     engine::AudioSource& source, float volume);

  explicit operator bool() const { return source_ != nullptr; }
  const std::string& id() const;
  engine::AudioClip* clip() const { return clip_; }
  engine::AudioSource* source() const;
  // The volume it was started with, master volume included.
  float volume() const { return volume_; }
  float volumeModifier() const { return volumeModifier_; }

  void SetPitch(float pitch);
  void SetLoop(bool loop);
  // Source volume = volume × modifier.
  void SetVolumeModifier(float modifier);
  bool IsPlaying() const;

 private:
  const SoundEffect* effect_ = nullptr;
  engine::AudioClip* clip_ = nullptr;
  engine::Ref<engine::AudioSource> source_;
  std::uint32_t playCount_ = 0;
  float volume_ = 0;
  float volumeModifier_ = 1;
};
