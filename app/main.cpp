// The game executable: parses the command line and hands over to the shell.
#include <cstdio>
#include <string_view>
#include <vector>

#include "GameShell.h"
#include "LaunchOptions.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  game::ParseResult parsed = game::ParseLaunchOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "game: %s (see --help)\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(game::UsageText(), stdout);
    return 0;
  }
  return game::RunGame(parsed.options);
}
