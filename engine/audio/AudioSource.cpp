/*
 * Plays a clip on an OpenAL source, or without one works out from the unscaled clock how far the
 * clip would have got. Play makes the choice: it asks Voice for a source and starts the simulated
 * clock when it gets 0. From then on a nonzero voice_ sends the other methods to the device. Each
 * source lists itself for as long as it lives, so that a group's volume change and a closing
 * device can reach them all.
 */
#include "engine/audio/AudioSource.h"

#include <AL/al.h>

#include <algorithm>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

std::vector<AudioSource*>& LiveSources() {
  static std::vector<AudioSource*> sources;
  return sources;
}

}  // namespace

AudioSource::AudioSource() {
  LiveSources().push_back(this);
}

AudioSource::~AudioSource() {
  if (voice_ && AudioDevice::current()) {
    alSourceStop(voice_);
    alDeleteSources(1, &voice_);
  }
  std::erase(LiveSources(), this);
}

void AudioSource::Reflect(Fields<AudioSource>& f) {
  f.Add("clip", &AudioSource::clip)
      .Add("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup)
      .Add("volume", &AudioSource::volume_)
      .Add("pitch", &AudioSource::pitch_)
      .Add("loop", &AudioSource::loop_);
}

// Creates the voice on first need. The pending error is cleared first, so that the check sees only
// what alGenSources reports; on failure the result is 0 and Play falls back to the clock.
unsigned AudioSource::Voice() {
  if (voice_ || !AudioDevice::current()) return voice_;
  alGetError();
  alGenSources(1, &voice_);
  if (alGetError() != AL_NO_ERROR) voice_ = 0;
  return voice_;
}

void AudioSource::Play() {
  // Counts even when there is no clip to start, since the earlier playback is stopped all the
  // same.
  ++playCount_;
  Stop();
  if (!clip || clip->loadState() != AudioClip::LoadState::Loaded || clip->frameCount() == 0) {
    return;
  }
  if (unsigned voice = Voice()) {
    alSourcei(voice, AL_BUFFER, static_cast<ALint>(clip->buffer()));
    alSourcef(voice, AL_PITCH, pitch_);
    alSourcei(voice, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
    ApplyGain();
    alSourcePlay(voice);
    return;
  }
  simulatedPlaying_ = true;
  simulatedOffset_ = 0;
  simulatedSince_ = Time::unscaledTime();
  simulatedLength_ = clip->length();
}

void AudioSource::Stop() {
  simulatedPlaying_ = false;
  if (voice_) {
    alSourceStop(voice_);
    // Detached only after the stop, because a playing source refuses a change of buffer.
    alSourcei(voice_, AL_BUFFER, 0);
  }
}

bool AudioSource::IsPlaying() const {
  if (voice_) {
    ALint state = AL_STOPPED;
    alGetSourcei(voice_, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
  }
  if (!simulatedPlaying_) return false;
  return loop_ || PlayedSeconds() < simulatedLength_;
}

// Only the time since the last pitch change is scaled by the present pitch: an offset of 2 seconds
// and 3 more at pitch 0.5 make 3.5. A looping clip counts on past its length.
double AudioSource::PlayedSeconds() const {
  return simulatedOffset_ + (Time::unscaledTime() - simulatedSince_) * pitch_;
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::max(volume, 0.0f);
  ApplyGain();
}

void AudioSource::SetPitch(float pitch) {
  // The device takes pitches above 0 only.
  float clamped = std::max(pitch, 0.01f);
  // Banks the seconds played at the old pitch before pitch_ changes; otherwise the new pitch would
  // also apply to time already past.
  if (simulatedPlaying_) {
    simulatedOffset_ = PlayedSeconds();
    simulatedSince_ = Time::unscaledTime();
  }
  pitch_ = clamped;
  if (voice_) alSourcef(voice_, AL_PITCH, pitch_);
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (voice_) alSourcei(voice_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
}

float AudioSource::effectiveGain() const {
  return volume_ * (outputAudioMixerGroup ? outputAudioMixerGroup->linearGain() : 1.0f);
}

void AudioSource::ApplyGain() {
  if (voice_) alSourcef(voice_, AL_GAIN, effectiveGain());
}

void AudioSource::RefreshGains(const AudioMixerGroup* group) {
  for (AudioSource* source : LiveSources()) {
    if (source->outputAudioMixerGroup == group) source->ApplyGain();
  }
}

void AudioSource::ReleaseAllVoices() {
  for (AudioSource* source : LiveSources()) {
    if (!source->voice_) continue;
    alSourceStop(source->voice_);
    alDeleteSources(1, &source->voice_);
    // A zero handle keeps later calls off the deleted voice; the next Play asks for a new one or
    // runs on the clock.
    source->voice_ = 0;
  }
}

void AudioSource::OnDisable() {
  Stop();
}

ENGINE_REGISTER_COMPONENT(AudioSource)

}  // namespace engine
