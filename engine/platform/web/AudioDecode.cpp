// Decoding of the clip files in the browser: Ogg Vorbis through stb_vorbis, WAV as plain 16-bit
// PCM (what the game's sounds are). Both decode in the page, before a clip plays.
#include <cstring>
#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "engine/platform/FileIo.h"

#define STB_VORBIS_NO_PUSHDATA_API
#define STB_VORBIS_NO_STDIO
#include <stb_vorbis.h>

namespace engine {
namespace {

// The top byte is widened to unsigned before the shift, because 0x80 or more shifted by 24 would
// not fit a signed int. Bytes 44 AC 00 00 (hex) give 44100.
std::uint32_t Le32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Walks the RIFF chunks from byte 12, just past the header, and stops at the first "data" chunk.
// The outputs can be partly filled when it returns false.
bool DecodeWav(const std::vector<std::uint8_t>& data, int& channels, int& frequency,
               std::vector<std::int16_t>& samples, std::string& error) {
  if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 ||
      std::memcmp(data.data() + 8, "WAVE", 4) != 0) {
    error = "not a WAV file";
    return false;
  }
  int bits = 0, format = 0;
  for (std::size_t at = 12; at + 8 <= data.size();) {
    const std::uint32_t size = Le32(data.data() + at + 4);
    const std::uint8_t* body = data.data() + at + 8;
    // The loop condition keeps this subtraction from wrapping below zero. A chunk that claims more
    // bytes than remain ends the walk, so a cut-off file is refused.
    if (size > data.size() - at - 8) break;
    if (std::memcmp(data.data() + at, "fmt ", 4) == 0 && size >= 16) {
      format = Le16(body);
      channels = Le16(body + 2);
      frequency = static_cast<int>(Le32(body + 4));
      bits = Le16(body + 14);
    } else if (std::memcmp(data.data() + at, "data", 4) == 0) {
      // Both are still 0 when no "fmt " chunk came first, so that order is refused here too.
      if (format != 1 || bits != 16) {
        error = "only 16-bit PCM WAV files are read here";
        return false;
      }
      // An odd last byte is dropped. The copy below takes the bytes as they lie, which relies on a
      // little-endian target such as WebAssembly.
      samples.resize(size / 2);
      std::memcpy(samples.data(), body, samples.size() * 2);
      return true;
    }
    // Chunks are padded to even length: a 5-byte body advances 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  error = "the WAV file has no sample data";
  return false;
}

bool DecodeVorbis(const std::vector<std::uint8_t>& data, int& channels, int& frequency,
                  std::vector<std::int16_t>& samples, std::string& error) {
  short* decoded = nullptr;
  const int frames = stb_vorbis_decode_memory(data.data(), static_cast<int>(data.size()), &channels,
                                              &frequency, &decoded);
  if (frames <= 0 || !decoded) {
    error = "not a readable Ogg Vorbis file";
    return false;
  }
  // The frame count is per channel: 1000 stereo frames are 2000 interleaved values.
  samples.assign(decoded, decoded + static_cast<std::size_t>(frames) * channels);
  std::free(decoded);
  return true;
}

}  // namespace

// The clip's fields are set only after every check has passed, so a failed decode leaves them as
// they were.
bool AudioClip::Decode(const std::string& file, std::string& error) {
  std::vector<std::uint8_t> data;
  if (!FileIo::ReadAll(file, data, error)) return false;
  int channels = 0, frequency = 0;
  std::vector<std::int16_t> samples;
  const bool vorbis = std::filesystem::path(file).extension() == ".ogg";
  if (!(vorbis ? DecodeVorbis : DecodeWav)(data, channels, frequency, samples, error)) {
    error = file + ": " + error;
    return false;
  }
  // The device takes mono or stereo; anything wider is refused rather than mixed down wrongly.
  if (channels < 1 || channels > 2 || frequency <= 0 || samples.size() < std::size_t(channels)) {
    error = file + ": needs one or two channels and at least one frame";
    return false;
  }
  // Drops an incomplete last frame: 7 stereo samples become 7 / 2 * 2 = 6.
  samples.resize(samples.size() / channels * channels);
  channels_ = channels;
  frequency_ = frequency;
  samples_ = std::move(samples);
  return true;
}

}  // namespace engine
