// Where a windowed frame goes: the game binary run in a window at level 20 with the bot playing
// (through the start menu, the gathering and the battles), its frame log read back, and each part
// of a frame reported as counters in milliseconds, the median (_p50), 99th percentile (_p99) and
// worst (_max) over the run after the first level frame:
//   frame   present to present, what a player sees
//   update  the game's own step before drawing (input, physics, scripts, UI layout)
//   build   the frame's lists made from the renderers (part of draw)
//   world   the cameras' passes drawn, the GPU waited for
//   ui      the UI drawn, the GPU waited for
//   wait    with vsync where the window keeps the display's schedule: the sleep before the
//           present; late: how late that sleep woke
//   swap    the buffer swap itself (where the swap paces, its wait for the display too)
// and the draw calls of a frame, the frames over 17.5 ms (missed at 60 Hz), the texture bytes
// uploaded in the run, and the longest update after the first frame (a level loading). Run
// under xvfb-run with a screen at least as big as the window; the software renderer's threads
// follow LP_NUM_THREADS. Args: width, height, vsync (0: off). FRAME_BENCH_GAME names another
// game binary to measure (an older build, for comparisons run side by side).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kSeconds = "40";

struct Frame {
  double interval, draw, uploaded, build, world, ui, calls, update, wait, late, swap;
};

bool RunGame(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<Frame> ReadLog(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);  // the header
  std::vector<Frame> frames;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    Frame f{};
    fields >> f.interval >> f.draw >> f.calls >> f.uploaded >> f.build >> f.world >> f.ui >>
        f.update;
    if (!fields) continue;
    fields >> f.wait >> f.late >> f.swap;  // an older build's log ends before these
    frames.push_back(f);
  }
  return frames;
}

void Report(benchmark::State& state, const std::string& name, std::vector<double> values) {
  if (values.empty()) return;
  std::sort(values.begin(), values.end());
  state.counters[name + "_p50"] = values[values.size() / 2];
  state.counters[name + "_p99"] = values[values.size() * 99 / 100];
  state.counters[name + "_max"] = values.back();
}

void BM_Level20Frame(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs a display (run under xvfb-run)");
    return;
  }
  const std::string size = std::to_string(state.range(0)) + "x" + std::to_string(state.range(1));
  const auto dir =
      std::filesystem::temp_directory_path() / ("bench_frame_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string log = (dir / "frames.txt").string();
  const char* other = std::getenv("FRAME_BENCH_GAME");
  const std::string game = other ? other : GAME_BINARY;
  std::vector<std::string> args = {
      game,          "--window",  size,     "--autoplay", "--exec",
      "level 20",    "--seconds", kSeconds, "--data-dir", (dir / "data").string(),
      "--frame-log", log};
  if (state.range(2) == 0) args.push_back("--no-vsync");
  std::vector<Frame> frames;
  for (auto _ : state) {
    if (!RunGame(args)) {
      state.SkipWithError("the game did not run to its end");
      break;
    }
    frames = ReadLog(log);
  }
  std::filesystem::remove_all(dir);
  // From the first frame that drew the world on: the start-up before it is the loading screen,
  // whose overlay hides the cameras.
  auto first =
      std::find_if(frames.begin(), frames.end(), [](const Frame& f) { return f.world >= 0.5; });
  if (first == frames.end()) return;
  // Loading a level is one frame's step: the longest after the start-up's first frame.
  double loading = 0;
  for (std::size_t i = 1; i < frames.size(); ++i) loading = std::max(loading, frames[i].update);
  std::vector<double> interval, update, build, world, ui, calls, wait, late, swap;
  double uploaded = 0, missed = 0;
  for (const Frame& f : frames) uploaded += f.uploaded;
  for (auto f = first; f != frames.end(); ++f) {
    interval.push_back(f->interval);
    update.push_back(f->update);
    build.push_back(f->build);
    world.push_back(f->world);
    ui.push_back(f->ui);
    calls.push_back(f->calls);
    wait.push_back(f->wait);
    late.push_back(f->late);
    swap.push_back(f->swap);
    if (f->interval > 17.5) ++missed;
  }
  Report(state, "frame", interval);
  Report(state, "update", update);
  Report(state, "build", build);
  Report(state, "world", world);
  Report(state, "ui", ui);
  Report(state, "calls", calls);
  Report(state, "wait", wait);
  Report(state, "late", late);
  Report(state, "swap", swap);
  state.counters["frames"] = static_cast<double>(interval.size());
  state.counters["missed"] = missed;
  state.counters["uploaded_MB"] = uploaded / 1e6;
  state.counters["longest_update"] = loading;
}
BENCHMARK(BM_Level20Frame)
    ->Args({1080, 1920, 1})
    ->Args({540, 960, 1})
    ->Args({1080, 1920, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
