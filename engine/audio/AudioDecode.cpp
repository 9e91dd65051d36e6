// Decoding of the clip files on the desktop: WAV and Ogg Vorbis through libsndfile.
#include <sndfile.h>

#include "engine/audio/AudioClip.h"

namespace engine {

bool AudioClip::Decode(const std::string& file, std::string& error) {
  SF_INFO info{};
  SNDFILE* sound = sf_open(file.c_str(), SFM_READ, &info);
  if (!sound) {
    error = file + ": " + sf_strerror(nullptr);
    return false;
  }
  // The device takes mono or stereo; anything wider is refused rather than mixed down wrongly.
  if (info.channels < 1 || info.channels > 2 || info.frames <= 0 || info.samplerate <= 0) {
    sf_close(sound);
    error = file + ": needs one or two channels and at least one frame";
    return false;
  }
  std::vector<std::int16_t> samples(static_cast<std::size_t>(info.frames) * info.channels);
  sf_count_t read = sf_readf_short(sound, samples.data(), info.frames);
  sf_close(sound);
  if (read <= 0) {
    error = file + ": no samples could be decoded";
    return false;
  }
  samples.resize(static_cast<std::size_t>(read) * info.channels);
  channels_ = info.channels;
  frequency_ = info.samplerate;
  samples_ = std::move(samples);
  return true;
}

}  // namespace engine
