#pragma once
// Sound data: a clip decoded into 16-bit samples when it is loaded (WAV or Ogg Vorbis through
// libsndfile), so that playing it never decodes. Clips named by asset path ("sounds/win", the
// file being sounds/win.ogg or sounds/win.wav) are shared and decoded on the first LoadAudioData;
// a clip that can't be read logs one error and then plays as silence.
//
//   AudioClip* hit = AudioClip::Get("sounds/hit-1", error);   // in a config field: "sounds/hit-1"
//   hit->LoadAudioData();
//   source->clip = hit;
//   source->Play();
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/FieldCodec.h"

namespace engine {

class AudioClip {
 public:
  enum class LoadState { Unloaded, Loaded, Failed };

  // The shared clip of an asset path, not yet decoded; null with the reason for a path that is
  // empty, absolute or leaves the assets folder.
  static AudioClip* Get(const std::string& assetPath, std::string& error);
  // Decodes a file; null with the reason when it can't be read.
  static std::unique_ptr<AudioClip> LoadFile(const std::string& file, std::string& error);
  // A clip made from interleaved samples (tests, generated sounds).
  static std::unique_ptr<AudioClip> FromSamples(std::string name, std::vector<std::int16_t> samples,
                                                int channels, int frequency);

  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;
  ~AudioClip();

  // Decodes the clip's file once; false (the error logged on the first failure) when it can't.
  bool LoadAudioData();
  LoadState loadState() const { return loadState_; }
  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  std::size_t frameCount() const { return channels_ ? samples_.size() / channels_ : 0; }
  float length() const;
  const std::vector<std::int16_t>& samples() const { return samples_; }

  // The device's buffer of this clip, uploaded on first use; 0 without a device or data.
  unsigned buffer();
  // Drops every clip's device buffer (the device is closing).
  static void ReleaseAllBuffers();

 private:
  explicit AudioClip(std::string name);
  static void ReleaseBufferOf(AudioClip& clip);
  bool Decode(const std::string& file, std::string& error);

  std::string name_;
  std::string file_;  // empty for clips made from samples
  LoadState loadState_ = LoadState::Unloaded;
  int channels_ = 0;
  int frequency_ = 0;
  std::vector<std::int16_t> samples_;
  unsigned buffer_ = 0;
};

// A clip field holds an asset path; the clip is shared and decoded when the owner preloads it.
template <>
struct FieldCodec<AudioClip*> {
  static bool Load(AudioClip*& field, const nlohmann::json& value, LoadContext& ctx,
                   std::string& error);
  static void Copy(AudioClip* const& src, AudioClip*& dst, const CloneContext&) { dst = src; }
};

}  // namespace engine
