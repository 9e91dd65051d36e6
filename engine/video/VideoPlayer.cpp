#include "engine/video/VideoPlayer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/video/VideoDecoder.h"

namespace engine {

namespace {
// Frames decoded ahead: enough to ride over a slow frame of the decoder, few enough to keep
// memory small (each is width * height * 4 bytes).
constexpr std::uint64_t kRingSize = 4;

// What a run that draws nothing checks of a video instead of decoding it.
bool IsAFile(const std::string& path, std::string& error) {
  std::error_code code;
  if (std::filesystem::is_regular_file(path, code)) return true;
  error = std::filesystem::exists(path, code) ? "not a regular file" : "no such file";
  return false;
}
}  // namespace

// One worker thread per playing player. A game shows one promo video at a time, so a thread
// shared between players would only add scheduling between them; a thread of its own lives
// exactly from Play to Stop and is joined there.
//
// Hand-over: a single-producer single-consumer ring. The worker fills slot written % N while
// fewer than N frames wait; the main loop takes frames from slot consumed % N. Both counters
// are atomics, so the main loop never locks or waits while a video plays; the mutex and the
// condition only let Stop wake a worker that sleeps on a full ring.
struct VideoPlayer::Decoder {
  struct Slot {
    std::vector<std::uint8_t> pixels;
    double seconds = 0;  // on the playback clock; grows across loops
  };

  Decoder(std::unique_ptr<VideoDecoder> decoder, TexturePtr texture, bool looping)
      : video(std::move(decoder)), target(std::move(texture)), looping(looping) {
    for (Slot& slot : slots) slot.pixels.resize(target->pixels().size());
    worker = std::thread([this] { Run(); });
  }

  ~Decoder() {
    {
      std::lock_guard lock(mutex);
      stop = true;
    }
    stopAsked.notify_one();
    worker.join();
  }

  void Run() {
    double loopStart = 0;    // playback time of the first frame of this pass
    double lastSeconds = 0;  // of the last frame handed over
    long framesThisPass = 0;
    while (WaitForSpace()) {
      Slot& slot = slots[written.load(std::memory_order_relaxed) % kRingSize];
      double seconds = 0;
      switch (video->Next(slot.pixels.data(), seconds, error)) {
        case VideoDecoder::Result::Frame:
          slot.seconds = lastSeconds = loopStart + seconds;
          ++framesThisPass;
          written.fetch_add(1, std::memory_order_release);
          continue;
        case VideoDecoder::Result::End:
          if (framesThisPass == 0) error = "the video has no frames";
          if (framesThisPass == 0 || !looping.load() || !video->Rewind(error)) break;
          loopStart = lastSeconds + video->frameDuration();
          framesThisPass = 0;
          continue;
        case VideoDecoder::Result::Error:
          break;
      }
      break;
    }
    done.store(true, std::memory_order_release);
  }

  // False when asked to stop. The worker looks for a free slot twice a video frame rather than
  // being woken by the main loop, which so never makes a system call (nor lets a woken worker
  // take its core) to hand a frame over.
  bool WaitForSpace() {
    const auto period = std::chrono::duration<double>(video->frameDuration() / 2);
    std::unique_lock lock(mutex);
    while (!stopAsked.wait_for(lock, period, [this] { return stop || HasSpace(); })) {
    }
    return !stop;
  }

  bool HasSpace() const {
    return written.load(std::memory_order_relaxed) - consumed.load(std::memory_order_acquire) <
           kRingSize;
  }

  // Main loop: the last frame due by the playback clock, moved into the target. False when
  // no frame was due.
  bool ShowDueFrame(float unscaledDelta) {
    const std::uint64_t ready = written.load(std::memory_order_acquire);
    std::uint64_t next = consumed.load(std::memory_order_relaxed);
    // With nothing decoded ahead the clock holds, so a slow decoder slows the video down
    // instead of making it jump.
    if (next == ready) return false;
    clock += unscaledDelta;
    std::uint64_t due = next;
    while (due < ready && slots[due % kRingSize].seconds <= clock) ++due;
    if (due == next) return false;
    // A swap, not a copy: the slot takes the target's previous buffer, of the same size.
    std::vector<std::uint8_t>& shown = slots[(due - 1) % kRingSize].pixels;
    if (shown.size() == target->pixels().size()) target->pixels().swap(shown);
    target->MarkDirty();
    consumed.store(due, std::memory_order_release);
    return true;
  }

  // Main loop: the worker has ended and every frame it made has been shown.
  bool Drained() const {
    return done.load(std::memory_order_acquire) &&
           consumed.load(std::memory_order_relaxed) == written.load(std::memory_order_acquire);
  }

  std::unique_ptr<VideoDecoder> video;  // the worker's alone once it runs
  TexturePtr target;                    // the main loop's alone
  double clock = 0;                     // the main loop's: playback seconds shown so far
  std::array<Slot, kRingSize> slots;
  std::atomic<std::uint64_t> written{0};
  std::atomic<std::uint64_t> consumed{0};
  std::atomic<bool> looping;
  std::atomic<bool> done{false};
  std::string error;  // the worker's until done, then the main loop's
  std::mutex mutex;
  bool stop = false;  // under mutex
  std::condition_variable stopAsked;
  std::thread worker;
};

VideoPlayer::VideoPlayer() = default;

VideoPlayer::~VideoPlayer() = default;  // a playing decoder joins its worker

void VideoPlayer::Play() {
  // Kept until the decoder holds the libraries itself, so that they are not unloaded between.
  VideoDecoder::Preparation prepared = std::move(preparation_);
  Stop();
  failed_ = false;
  framesShown_ = 0;
  EnsureTarget();
  const TexturePtr& texture = targetTexture->color;
  std::string error;
  // Nobody would see the frames: no decoder is loaded, no pixel decoded. A missing file still
  // fails, so the owner skips it as it would on screen.
  if (!Drawn()) {
    if (!IsAFile(url, error)) Fail(error);
    return;
  }
  auto video = VideoDecoder::Open(url, texture->width(), texture->height(), error);
  if (!video) return Fail(error);
  decoder_ = std::make_unique<Decoder>(std::move(video), texture, isLooping);
}

void VideoPlayer::Stop() {
  decoder_.reset();
}

void VideoPlayer::Update() {
  if (!decoder_) return;
  decoder_->looping.store(isLooping);
  if (decoder_->ShowDueFrame(Time::unscaledDeltaTime())) ++framesShown_;
  if (decoder_->Drained()) Finish();
}

// The worker ended: at the end of a video that does not loop, or on an error.
void VideoPlayer::Finish() {
  std::string error = std::move(decoder_->error);
  decoder_.reset();
  if (!error.empty()) Fail(error);
}

}  // namespace engine
