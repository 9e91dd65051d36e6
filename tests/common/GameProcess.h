#pragma once
// Runs the game executable as a child process, for the tests that check it end to end.
#include <array>
#include <cstdio>
#include <string>

namespace testing_support {

// Runs the game with the arguments and returns what it printed on standard output.
inline std::string RunGame(const std::string& args) {
  std::string command =
      "ASAN_OPTIONS=detect_leaks=0 " + std::string(GAME_EXECUTABLE) + " " + args + " 2>/dev/null";
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  std::array<char, 4096> buffer{};
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
    out.append(buffer.data(), n);
  }
  pclose(pipe);
  return out;
}

}  // namespace testing_support
