// Peak resident memory of the game binary (the kernel's high-water mark of the process, in MiB):
//   headless  120 simulated seconds of autoplay (goal: at most 30 MB)
//   window    level 20 with the bot for 40 s at the given size (goal at 1080x1920: at most 150
//             MB); run under xvfb-run with a screen at least as big as the window. Most of it is
//             the software renderer's (its code, frame buffers, texture copies and threads,
//             which follow LP_NUM_THREADS).
// Compare builds in one session, interleaved: the figures move with the machine's libraries.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The child's peak resident KiB, or -1 when it did not run to its end.
long PeakOfRun(std::vector<std::string> args) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("bench_memory_" + std::to_string(getpid()));
  args.insert(args.begin(), {GAME_BINARY, "--data-dir", (dir / "data").string()});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  long peak = -1;
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      peak = usage.ru_maxrss;
    }
  }
  std::filesystem::remove_all(dir);
  return peak;
}

void Measure(benchmark::State& state, const std::vector<std::string>& args) {
  long peak = -1;
  for (auto _ : state) {
    if ((peak = PeakOfRun(args)) < 0) {
      state.SkipWithError("the game did not run to its end");
      return;
    }
  }
  state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
}

void BM_HeadlessAutoplayPeak(benchmark::State& state) {
  Measure(state, {"--headless", "--autoplay", "--seconds", "120"});
}
BENCHMARK(BM_HeadlessAutoplayPeak)->Iterations(1)->Unit(benchmark::kSecond);

void BM_WindowLevel20Peak(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs a display (run under xvfb-run)");
    return;
  }
  const std::string size = std::to_string(state.range(0)) + "x" + std::to_string(state.range(1));
  Measure(state, {"--window", size, "--autoplay", "--exec", "level 20", "--seconds", "40"});
}
BENCHMARK(BM_WindowLevel20Peak)
    ->Args({1080, 1920})
    ->Args({540, 960})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
