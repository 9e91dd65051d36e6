/*
 * Checks loading AudioClip from a file path and by shared name. The sound files are written with
 * libsndfile into a temporary folder and read back, then compared by channels, rate, length and
 * sample count. LoadFile reports a failure through its error string, whereas a shared clip reports
 * it in the log when its data is loaded, which is why the fixture captures the log.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "common/RuntimeFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::AudioClip;

class AudioClipTest : public ::testing::Test {
 protected:
  // The process id in the name keeps test processes that run at the same time out of each other's
  // files.
  AudioClipTest() : folder(fs::temp_directory_path() / ("clips-" + std::to_string(::getpid()))) {
    fs::create_directories(folder);
  }
  ~AudioClipTest() override { fs::remove_all(folder); }

  // One second of a quiet ramp in the given container, written by the same library that reads.
  std::string Write(const std::string& name, int format, int channels) {
    std::string path = (folder / name).string();
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    // Samples are interleaved, so one second takes 22050 values for each channel.
    std::vector<short> samples(22050 * channels);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<short>(i % 2000);
    // The count is in frames, not samples, so it is 22050 for stereo as well.
    sf_writef_short(file, samples.data(), 22050);
    // Closing finishes the file, which has to be complete before a test reads it.
    sf_close(file);
    return path;
  }

  fs::path folder;
  testing_support::LogCapture log;
};

TEST_F(AudioClipTest, DecodesWavAndOggVorbisAtLoad) {
  struct Case {
    const char* name;
    int format;
    int channels;
  };
  for (const Case& c : {Case{"mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1},
                        Case{"stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2},
                        Case{"mono.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1}}) {
    std::string error;
    auto clip = AudioClip::LoadFile(Write(c.name, c.format, c.channels), error);
    ASSERT_NE(clip, nullptr) << c.name << ": " << error;
    EXPECT_EQ(clip->loadState(), AudioClip::LoadState::Loaded) << c.name;
    EXPECT_EQ(clip->channels(), c.channels) << c.name;
    EXPECT_EQ(clip->frequency(), 22050) << c.name;
    // The tolerance of 0.01 s is about 220 frames at this rate.
    EXPECT_NEAR(clip->length(), 1.0f, 0.01f) << c.name;
    // The count covers all channels: 22050 stereo frames make 44100 samples.
    EXPECT_EQ(clip->samples().size(), clip->frameCount() * c.channels) << c.name;
  }
}

TEST_F(AudioClipTest, AFileThatIsNoSoundFailsOnceWithTheReason) {
  std::string path = (folder / "noise.wav").string();
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // LoadFile opens it.
  std::ofstream(path) << "not a sound";
  std::string error;
  EXPECT_EQ(AudioClip::LoadFile(path, error), nullptr);
  EXPECT_NE(error.find("noise.wav"), std::string::npos) << error;

  // A shared clip whose file is missing: one error at the first load, then it stays failed.
  AudioClip* missing = AudioClip::Get("sounds/never-made", error);
  // Get hands out a clip even though its file is missing. The failure shows only when the data is
  // loaded.
  ASSERT_NE(missing, nullptr);
  EXPECT_FALSE(missing->LoadAudioData());
  EXPECT_FALSE(missing->LoadAudioData());
  EXPECT_EQ(missing->loadState(), AudioClip::LoadState::Failed);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("Audio clip \"sounds/never-made\" could not be loaded"),
            std::string::npos);
}

TEST_F(AudioClipTest, SharedClipsStayInsideTheAssetsFolder) {
  std::string error;
  EXPECT_EQ(AudioClip::Get("../outside", error), nullptr);
  EXPECT_EQ(error, "the path leaves the assets folder");
  EXPECT_EQ(AudioClip::Get("/etc/passwd", error), nullptr);
  AudioClip* win = AudioClip::Get("sounds/win", error);
  // Asking twice for one name has to give the same shared clip.
  EXPECT_EQ(AudioClip::Get("sounds/win", error), win);
}

}  // namespace
