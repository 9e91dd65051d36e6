// The game's audio output end to end: the game run in a window (under the test display) with
// OpenAL Soft's own back ends chosen by configuration. The wave writer mixes in real time, so
// these runs take their seconds.
#include "engine/audio/AudioDevice.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <unistd.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct GameOutput {
  std::string out;  // standard output and error together
  int status = -1;
};

class AudioDeviceGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs a display";
    folder = fs::temp_directory_path() /
             ("audio-run-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder / "data");
  }
  void TearDown() override { fs::remove_all(folder); }

  GameOutput Game(const std::string& environment, const std::string& args) {
    std::string command = "ASAN_OPTIONS=detect_leaks=0 " + environment + " " GAME_EXECUTABLE " " +
                          args + " --data-dir " + (folder / "data").string() + " 2>&1";
    GameOutput run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
      run.out.append(buffer.data(), n);
    }
    run.status = pclose(pipe);
    return run;
  }

  // Runs a won level with the wave writer; returns the heard mix (mono, channels averaged) and
  // when the jingle started, in seconds into the file.
  std::vector<float> HearAWin(double& winAt, int& rate) {
    fs::path conf = folder / "alsoft.conf";
    fs::path wav = folder / "heard.wav";
    std::ofstream(conf) << "[general]\ndrivers = wave\n[wave]\nfile = " << wav.string() << "\n";
    GameOutput run =
        Game("ALSOFT_CONF=" + conf.string(), "--seconds 2.4 --exec win --trace-events");
    EXPECT_EQ(run.status, 0) << run.out;
    std::smatch match;
    std::regex played("sfx play win volume=[0-9.]+ at=([0-9.]+)");
    winAt = std::regex_search(run.out, match, played) ? std::stod(match[1]) : -1;
    EXPECT_GE(winAt, 0) << run.out;

    SF_INFO info{};
    SNDFILE* file = sf_open(wav.c_str(), SFM_READ, &info);
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    if (!file) return {};
    std::vector<float> frames(static_cast<std::size_t>(info.frames) * info.channels);
    sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    std::vector<float> mono(static_cast<std::size_t>(info.frames));
    for (std::size_t i = 0; i < mono.size(); ++i) {
      for (int c = 0; c < info.channels; ++c) mono[i] += frames[i * info.channels + c];
      mono[i] /= static_cast<float>(info.channels);
    }
    rate = info.samplerate;
    return mono;
  }

  static float Peak(const std::vector<float>& mix, double from, double to, int rate) {
    float peak = 0;
    auto begin = static_cast<std::size_t>(std::max(0.0, from) * rate);
    auto end = std::min(mix.size(), static_cast<std::size_t>(to * rate));
    for (std::size_t i = begin; i < end; ++i) peak = std::max(peak, std::fabs(mix[i]));
    return peak;
  }

  fs::path folder;
};

TEST_F(AudioDeviceGameTest, AWindowWithoutAnAudioDevicePlaysOnWithOneWarning) {
  GameOutput run = Game("ALSOFT_DRIVERS=no-such-output", "--frames 30 --exec win");
  EXPECT_EQ(run.status, 0) << run.out;
  std::size_t first = run.out.find(engine::AudioDevice::NO_DEVICE_WARNING);
  ASSERT_NE(first, std::string::npos) << run.out;
  EXPECT_EQ(run.out.find(engine::AudioDevice::NO_DEVICE_WARNING, first + 1), std::string::npos);
}

// The level waits for its first tap under the music and the sea, the jingle rises over them; the
// two switches silence effects and music apart, and both together leave nothing at all.
TEST_F(AudioDeviceGameTest, TheWaveWriterHearsTheWinOverTheMusicAndNothingWithBothSwitchesOff) {
  double winAt = 0;
  int rate = 0;
  std::vector<float> heard = HearAWin(winAt, rate);
  ASSERT_GT(rate, 0);
  float before = Peak(heard, 0.5, winAt - 0.05, rate);
  EXPECT_GT(before, 0.02f) << "the music and the sea";
  EXPECT_LT(before, 0.3f);
  EXPECT_GT(Peak(heard, winAt, winAt + 0.5, rate), before + 0.1f);
  EXPECT_LT(Peak(heard, 0, 10, rate), 1.0f) << "nothing clipped";

  auto settings = [this](int sound, int music) {
    std::ofstream(folder / "data" / "settings.json")
        << R"({"language": "English", "sound": )" << sound << R"(, "music": )" << music
        << R"(, "notifications": 1, "vibration": 1})";
  };
  settings(0, 1);
  heard = HearAWin(winAt, rate);
  EXPECT_GT(Peak(heard, 0.5, 10, rate), 0.02f) << "the music plays on with the sound off";
  EXPECT_LT(Peak(heard, winAt, winAt + 0.5, rate), before + 0.05f) << "but no jingle";

  settings(0, 0);
  heard = HearAWin(winAt, rate);
  EXPECT_GT(heard.size(), static_cast<std::size_t>(rate * 1.5));
  EXPECT_EQ(Peak(heard, 0, 10, rate), 0.0f);
}

}  // namespace
