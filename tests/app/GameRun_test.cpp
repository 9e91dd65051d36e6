// The game executable from the outside: a saved sequence on disk, the event trace and a console
// line, as a player's machine and the tools see them.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

Bytes Ints(std::initializer_list<int> values) {
  Bytes bytes;
  for (int v : values) {
    for (int shift = 0; shift < 32; shift += 8) {
      bytes.push_back(static_cast<unsigned char>(static_cast<unsigned>(v) >> shift));
    }
  }
  return bytes;
}

Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Runs the game and returns what it printed on standard output.
std::string RunGame(const std::string& args) {
  std::string command =
      "ASAN_OPTIONS=detect_leaks=0 " + std::string(GAME_EXECUTABLE) + " " + args + " 2>/dev/null";
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  std::array<char, 4096> buffer{};
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
    out.append(buffer.data(), n);
  pclose(pipe);
  return out;
}

class GameRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data = fs::temp_directory_path() /
           ("game-run-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(data);
    fs::create_directories(data / "Saves");
  }
  void TearDown() override { fs::remove_all(data); }
  fs::path data;
};

TEST_F(GameRunTest, ASavedLevelLoadsAndAWinSavesTheNextOne) {
  // Version 0; common level 7, best progress 0, bonus level 1.
  const Bytes level7 = Ints({0, 7, 0, 1});
  {
    std::ofstream out(data / "Saves" / "progress.bin", std::ios::binary);
    out.write(reinterpret_cast<const char*>(level7.data()),
              static_cast<std::streamsize>(level7.size()));
  }
  std::string trace =
      RunGame("--headless --frames 300 --trace-events --exec win --data-dir " + data.string());
  EXPECT_NE(trace.find("event Events.Core.PreInit\n"
                       "event Events.Progression.LoadLevel levelType=COMMON levelNumber=7\n"
                       "event Events.Core.Init\n"),
            std::string::npos)
      << trace;
  EXPECT_NE(trace.find("event Events.Progression.Win reward=0 perfect=false perfectReward=0"),
            std::string::npos);
  EXPECT_EQ(ReadFile(data / "Saves" / "progress.bin"), Ints({0, 8, 0, 1}));
  EXPECT_EQ(ReadFile(data / "Saves" / "progress.bin1"), level7);
}

TEST_F(GameRunTest, AFirstRunRaisesPreInitAndInitOnceAndWritesTheSaves) {
  std::string trace = RunGame("--headless --frames 200 --trace-events --data-dir " + data.string());
  auto count = [&](const std::string& line) {
    std::size_t n = 0;
    for (std::size_t at = trace.find(line); at != std::string::npos; at = trace.find(line, at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(count("event Events.Core.PreInit\n"), 1u) << trace;
  EXPECT_EQ(count("event Events.Core.Init\n"), 1u);
  EXPECT_LT(trace.find("PreInit"), trace.find("Core.Init"));
  for (const char* file : {"progress.bin", "score.bin", "gems.bin", "challenges.bin"}) {
    EXPECT_TRUE(fs::exists(data / "Saves" / file)) << file;
  }
}

}  // namespace
