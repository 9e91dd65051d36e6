/*
 * Ties a handle to one playback by remembering the source's play count. The setters and IsPlaying
 * go through source(), which gives null once the source is gone or its count has changed.
 */
#include "audio/PlayingSoundEffect.h"

#include "audio/SoundEffect.h"

PlayingSoundEffect::PlayingSoundEffect(const SoundEffect& effect, engine::AudioClip* clip,
                                       engine::AudioSource& source, float volume)
    : effect_(&effect),
      clip_(clip),
      source_(&source),
      playCount_(source.playCount()),
      volume_(volume) {}

const std::string& PlayingSoundEffect::id() const {
  // The id is returned by reference, so an empty handle needs a string that outlives the call.
  static const std::string none;
  return effect_ ? effect_->id : none;
}

engine::AudioSource* PlayingSoundEffect::source() const {
  engine::AudioSource* source = source_.get();
  return source && source->playCount() == playCount_ ? source : nullptr;
}

void PlayingSoundEffect::SetPitch(float pitch) {
  if (engine::AudioSource* s = source()) s->SetPitch(pitch);
}

void PlayingSoundEffect::SetLoop(bool loop) {
  if (engine::AudioSource* s = source()) s->SetLoop(loop);
}

void PlayingSoundEffect::SetVolumeModifier(float modifier) {
  volumeModifier_ = modifier;
  // Computed from the starting volume, so modifiers do not pile up: started at 0.4, setting 0.5
  // twice gives 0.2 both times.
  if (engine::AudioSource* s = source()) s->SetVolume(volume_ * volumeModifier_);
}

bool PlayingSoundEffect::IsPlaying() const {
  engine::AudioSource* s = source();
  return s && s->IsPlaying();
}
