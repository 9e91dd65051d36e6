/*
 * Holds the game's sound clips and the two steps that make them playable: decoding a file into
 * 16-bit samples, then uploading those samples to an OpenAL buffer on demand. Get only notes which
 * file a path stands for; LoadAudioData decodes it later, and buffer uploads it once a device is
 * open. A clip joins the registry's live list in its constructor and leaves it in its destructor,
 * so ReleaseAllBuffers also reaches clips the shared map doesn't own. Buffers come and go with the
 * device while the samples stay in memory.
 */
#include "engine/audio/AudioClip.h"

#include <AL/al.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

struct Registry {
  // Every live clip, so that a closing device can take its buffers back.
  std::vector<AudioClip*> live;
  // Clips named by asset path live as long as the process, like configuration assets. Declared
  // after live: they are destroyed first, and each leaves live on the way out.
  std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> shared;
};

Registry& Clips() {
  static Registry registry;
  return registry;
}

// The file of a clip's asset path: the first of its Ogg and WAV files that exists.
std::string ClipFile(const std::string& assetPath) {
  std::string base = Assets::root() + "/" + assetPath;
  for (const char* extension : {".ogg", ".wav"}) {
    if (std::filesystem::exists(base + extension)) return base + extension;
  }
  // With neither file present the .ogg name is kept, so that the later decode fails with a file
  // name to report.
  return base + ".ogg";
}

}  // namespace

AudioClip::AudioClip(std::string name) : name_(std::move(name)) {
  Clips().live.push_back(this);
}

AudioClip::~AudioClip() {
  ReleaseBufferOf(*this);
  std::erase(Clips().live, this);
}

AudioClip* AudioClip::Get(const std::string& assetPath, std::string& error) {
  auto found = Clips().shared.find(assetPath);
  if (found != Clips().shared.end()) return found->second.get();
  std::string unused;
  // Only the verdict and the reason matter here; the resolved path is dropped, since ClipFile
  // builds its own with the extension.
  if (!Assets::ResolvePath(assetPath, unused, error)) return nullptr;
  std::unique_ptr<AudioClip> clip(new AudioClip(assetPath));
  clip->file_ = ClipFile(assetPath);
  return Clips().shared.emplace(assetPath, std::move(clip)).first->second.get();
}

std::unique_ptr<AudioClip> AudioClip::LoadFile(const std::string& file, std::string& error) {
  std::unique_ptr<AudioClip> clip(new AudioClip(std::filesystem::path(file).stem().string()));
  clip->file_ = file;
  if (!clip->Decode(file, error)) return nullptr;
  clip->loadState_ = LoadState::Loaded;
  return clip;
}

std::unique_ptr<AudioClip> AudioClip::FromSamples(std::string name,
                                                  std::vector<std::int16_t> samples, int channels,
                                                  int frequency) {
  std::unique_ptr<AudioClip> clip(new AudioClip(std::move(name)));
  clip->channels_ = std::clamp(channels, 1, 2);
  clip->frequency_ = std::max(frequency, 1);
  clip->samples_ = std::move(samples);
  // Cuts a trailing partial frame: 5 stereo samples become 5 / 2 * 2 = 4. The clamp above keeps
  // the divisor at 1 or 2.
  clip->samples_.resize(clip->samples_.size() / clip->channels_ * clip->channels_);
  clip->loadState_ = LoadState::Loaded;
  return clip;
}

bool AudioClip::LoadAudioData() {
  if (loadState_ == LoadState::Unloaded) {
    std::string error;
    if (Decode(file_, error)) {
      loadState_ = LoadState::Loaded;
    } else {
      // Failed is final, as only Unloaded enters this branch: a broken file costs one attempt and
      // one log line.
      loadState_ = LoadState::Failed;
      Log::Error("Audio clip \"" + name_ + "\" could not be loaded: " + error);
    }
  }
  return loadState_ == LoadState::Loaded;
}

float AudioClip::length() const {
  return frequency_ ? static_cast<float>(frameCount()) / static_cast<float>(frequency_) : 0.0f;
}

unsigned AudioClip::buffer() {
  // Returns the existing buffer, or 0 while the clip can't be uploaded yet. A failed upload also
  // leaves buffer_ at 0, so the next call tries again.
  if (buffer_ || !AudioDevice::current() || loadState_ != LoadState::Loaded || samples_.empty()) {
    return buffer_;
  }
  ALuint id = 0;
  // OpenAL keeps an error until it is read; clearing it stops the check below from blaming this
  // call for an earlier one.
  alGetError();
  alGenBuffers(1, &id);
  if (alGetError() != AL_NO_ERROR) return 0;
  alBufferData(id, channels_ == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples_.data(),
               static_cast<ALsizei>(samples_.size() * sizeof(std::int16_t)), frequency_);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &id);
    Log::Error("Audio clip \"" + name_ + "\" could not be given to the audio device");
    return 0;
  }
  buffer_ = id;
  return buffer_;
}

void AudioClip::ReleaseAllBuffers() {
  for (AudioClip* clip : Clips().live) ReleaseBufferOf(*clip);
}

void AudioClip::ReleaseBufferOf(AudioClip& clip) {
  if (!clip.buffer_) return;
  if (AudioDevice::current()) alDeleteBuffers(1, &clip.buffer_);
  clip.buffer_ = 0;
}

bool FieldCodec<AudioClip*>::Load(AudioClip*& field, const nlohmann::json& value, LoadContext&,
                                  std::string& error) {
  if (value.is_null()) {
    field = nullptr;
    return true;
  }
  if (!value.is_string()) {
    error = "expected a sound asset path";
    return false;
  }
  field = AudioClip::Get(value.get<std::string>(), error);
  return field != nullptr;
}

}  // namespace engine
