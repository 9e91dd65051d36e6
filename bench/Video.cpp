// The video player's cost: what the main loop pays per frame while a video plays (handing the
// due frame to the texture), what opening a file at Play costs it, and how many frames a
// second the worker decodes and scales.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"

using namespace engine;

namespace {

const std::string kVideo = GAME_ASSETS_DIR "/Tovren/bubble-pop.mp4";

// Update on a frame that shows a new video frame; between iterations the worker gets the time
// to fill its ring again, off the clock.
void BM_UpdateShowingAFrame(benchmark::State& state) {
  Runtime runtime;
  auto* player = GameObject::Create("Video")->AddComponent<VideoPlayer>();
  const int size = static_cast<int>(state.range(0));
  player->targetTexture = std::make_shared<RenderTexture>(size, size);
  player->url = kVideo;
  player->Play();
  Time::state().unscaledDeltaTime = 1.0f / 30.0f;  // one video frame due per Update
  for (auto _ : state) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto start = std::chrono::steady_clock::now();
    player->Update();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  // 1 when every timed Update really showed a frame.
  state.counters["framesPerUpdate"] =
      static_cast<double>(player->framesShown()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UpdateShowingAFrame)
    ->Arg(256)
    ->Arg(512)
    ->Iterations(400)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// What the hand-over would cost as a copy of the frame instead of a swap of buffers.
void BM_CopyAFrame(benchmark::State& state) {
  const auto bytes = static_cast<std::size_t>(state.range(0) * state.range(0) * 4);
  std::vector<std::uint8_t> frame(bytes, 1), texture(bytes);
  for (auto _ : state) {
    std::copy(frame.begin(), frame.end(), texture.begin());
    benchmark::DoNotOptimize(texture.data());
  }
}
BENCHMARK(BM_CopyAFrame)->Arg(256)->Arg(512)->Unit(benchmark::kMicrosecond);

// Opening a file happens on the main loop at Play, so that a bad file is known at once.
void BM_OpenAtPlay(benchmark::State& state) {
  std::string error;
  for (auto _ : state) {
    auto decoder = VideoDecoder::Open(kVideo, 512, 512, error);
    benchmark::DoNotOptimize(decoder.get());
  }
}
BENCHMARK(BM_OpenAtPlay)->Unit(benchmark::kMicrosecond);

// The worker's side: decode and scale to RGBA, looping, in frames per second.
void BM_DecodeAndScale(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  std::string error;
  auto decoder = VideoDecoder::Open(kVideo, size, size, error);
  if (!decoder) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
  double seconds = 0;
  for (auto _ : state) {
    if (decoder->Next(rgba.data(), seconds, error) != VideoDecoder::Result::Frame) {
      decoder->Rewind(error);
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeAndScale)->Arg(256)->Arg(512)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
