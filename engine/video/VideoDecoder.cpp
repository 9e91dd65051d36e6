#include "engine/video/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}
#include <dlfcn.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

namespace engine {

namespace {

// The scaler's rows start on this boundary and may run up to it past their end.
constexpr std::size_t kScalerAlign = 64;

// The video libraries and their dependencies are some 140 shared libraries and over 20 MB of
// resident pages; most runs (headless, or a player who never sees a promo) play no video. So the
// build takes only their headers, and the libraries are loaded when the first video is opened.
// Each entry: a function this decoder calls and the library it is in.
#define GAME_FFMPEG_FUNCTIONS(X)                \
  X(avutil, av_strerror)                        \
  X(avutil, av_log_set_level)                   \
  X(avutil, av_dict_set)                        \
  X(avutil, av_dict_free)                       \
  X(avutil, av_frame_alloc)                     \
  X(avutil, av_frame_free)                      \
  X(avutil, av_frame_unref)                     \
  X(avcodec, av_packet_alloc)                   \
  X(avcodec, av_packet_free)                    \
  X(avcodec, av_packet_unref)                   \
  X(avcodec, avcodec_alloc_context3)            \
  X(avcodec, avcodec_free_context)              \
  X(avcodec, avcodec_parameters_to_context)     \
  X(avcodec, avcodec_open2)                     \
  X(avcodec, avcodec_send_packet)               \
  X(avcodec, avcodec_receive_frame)             \
  X(avcodec, avcodec_flush_buffers)             \
  X(avformat, avformat_open_input)              \
  X(avformat, avformat_close_input)             \
  X(avformat, avformat_find_stream_info)        \
  X(avformat, av_find_best_stream)              \
  X(avformat, av_read_frame)                    \
  X(avformat, av_seek_frame)                    \
  X(avformat, av_guess_frame_rate)              \
  X(avformat, avformat_index_get_entries_count) \
  X(avformat, avformat_index_get_entry)         \
  X(avformat, avio_size)                        \
  X(swscale, sws_getCachedContext)              \
  X(swscale, sws_scale)                         \
  X(swscale, sws_freeContext)

struct Libraries {
#define GAME_FFMPEG_MEMBER(library, name) decltype(&::name) name = nullptr;
  GAME_FFMPEG_FUNCTIONS(GAME_FFMPEG_MEMBER)
#undef GAME_FFMPEG_MEMBER
};

// "libavcodec.so.59": the library whose interface matches the headers compiled against.
#define GAME_FFMPEG_SONAME(library, MAJOR) "lib" #library ".so." AV_STRINGIFY(MAJOR)
const char* const kAvutil = GAME_FFMPEG_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR);
const char* const kAvcodec = GAME_FFMPEG_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR);
const char* const kAvformat = GAME_FFMPEG_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR);
const char* const kSwscale = GAME_FFMPEG_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR);
#undef GAME_FFMPEG_SONAME

Libraries libraries;  // filled while loaded
const Libraries* const lib = &libraries;

// The libraries are loaded while a decoder or a preparation needs them and unloaded when the
// last one ends: a player sees a promo on the start menu and none for a whole level, which then
// does not carry some 15 MB of decoder pages.
//
// Unloading runs on the releasing thread (the main loop; about 2 ms, once after a promo): an
// unload on a thread of its own crashed a program whose exit ran meanwhile, as both walked the
// exit handlers' list. Loading takes 12-45 ms and runs on one worker that the exit joins.
class LibraryUse {
#if defined(__SANITIZE_ADDRESS__)
  // Sanitizer builds keep them: what their dependencies keep in statics would be reported at
  // exit with frames of no module, which no suppression can name.
  static constexpr bool kUnloads = false;
#else
  static constexpr bool kUnloads = true;
#endif

 public:
  // Counts one more user and loads the libraries if they are not; false with the reason (and no
  // user counted) when a library or a function is missing.
  bool Acquire(std::string& error) {
    std::lock_guard lock(mutex_);
    if (!loaded_ && !Load(error)) return false;
    ++users_;
    return true;
  }

  // Counts one more user at once and loads on the worker, so that the caller never waits and no
  // unload can come between.
  void AcquireInBackground() {
    std::lock_guard lock(mutex_);
    ++users_;
    if (loaded_ || stopping_) return;
    loadWanted_ = true;
    if (!worker_.joinable()) worker_ = std::thread([this] { LoadWhenWanted(); });
    wake_.notify_one();
  }

  void Release() {
    std::lock_guard lock(mutex_);
    if (--users_ == 0 && loaded_ && kUnloads) Unload();
  }

  // Waits for a load under way and starts no more: the exit's finalisers come next.
  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    if (worker_.joinable()) worker_.join();
  }

 private:
  void LoadWhenWanted() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return loadWanted_ || stopping_; });
      if (stopping_) return;
      loadWanted_ = false;
      std::string ignored;  // Open tells the reason when a video is opened
      if (users_ > 0 && !loaded_) Load(ignored);
    }
  }

  bool Load(std::string& error) {
    for (auto [handle, name] : {std::pair{&handles_.avutil, kAvutil},
                                {&handles_.avcodec, kAvcodec},
                                {&handles_.avformat, kAvformat},
                                {&handles_.swscale, kSwscale}}) {
      if (!(*handle = dlopen(name, RTLD_NOW | RTLD_LOCAL))) {
        error = std::string("the video libraries are not installed (") + dlerror() + ")";
        Unload();
        return false;
      }
    }
#define GAME_FFMPEG_BIND(library, name)                                                 \
  libraries.name = reinterpret_cast<decltype(&::name)>(dlsym(handles_.library, #name)); \
  if (!libraries.name) {                                                                \
    error = "the video libraries lack " #name;                                          \
    Unload();                                                                           \
    return false;                                                                       \
  }
    GAME_FFMPEG_FUNCTIONS(GAME_FFMPEG_BIND)
#undef GAME_FFMPEG_BIND
    // Their own console lines would repeat, less clearly, the one error the player logs.
    libraries.av_log_set_level(AV_LOG_QUIET);
    loaded_ = true;
    return true;
  }

  void Unload() {
    libraries = {};
    for (void** handle :
         {&handles_.swscale, &handles_.avformat, &handles_.avcodec, &handles_.avutil}) {
      if (*handle) dlclose(*handle);
      *handle = nullptr;
    }
    loaded_ = false;
  }

  std::mutex mutex_;
  struct {
    void* avutil = nullptr;
    void* avcodec = nullptr;
    void* avformat = nullptr;
    void* swscale = nullptr;
  } handles_;
  int users_ = 0;
  bool loaded_ = false;
  bool loadWanted_ = false;  // a background load was asked for since the worker last looked
  bool stopping_ = false;    // the program is ending
  std::condition_variable wake_;
  std::thread worker_;
};

// Never destroyed, as a lease may end after the exit began; its worker is joined at the exit.
LibraryUse& Use() {
  static auto* const use = [] {
    auto* made = new LibraryUse;
    std::atexit([] { Use().Stop(); });
    return made;
  }();
  return *use;
}

// One user of the libraries, ended with it.
VideoDecoder::Preparation Lease() {
  struct Ended {
    ~Ended() { Use().Release(); }
  };
  return std::make_shared<const Ended>();
}

std::string AvText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  lib->av_strerror(code, text, sizeof text);
  return text;
}

bool FileIsThere(const std::string& path, std::string& error) {
  std::error_code code;
  const auto status = std::filesystem::status(path, code);
  if (!std::filesystem::exists(status)) {
    error = "no such file";
  } else if (!std::filesystem::is_regular_file(status)) {
    error = "not a regular file";
  } else {
    return true;
  }
  return false;
}

}  // namespace

struct VideoDecoder::Av {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* scaler = nullptr;
  AVPacket* packet = lib->av_packet_alloc();
  AVFrame* frame = lib->av_frame_alloc();
  int stream = -1;
  std::int64_t startPts = 0;
  double timeBase = 0;
  double declaredSeconds = 0;  // the video's length by its header; 0 when it gives none

  ~Av() {
    lib->sws_freeContext(scaler);
    lib->av_frame_free(&frame);
    lib->av_packet_free(&packet);
    lib->avcodec_free_context(&codec);
    lib->avformat_close_input(&format);
  }

  bool OpenFormat(const std::string& path, std::string& error) {
    // A plain file only: the path may come from outside data, and no other protocol (network,
    // concatenation, pipes) has any business in a video we ship or downloaded.
    AVDictionary* options = nullptr;
    lib->av_dict_set(&options, "protocol_whitelist", "file", 0);
    const std::string url = "file:" + path;
    int code = lib->avformat_open_input(&format, url.c_str(), nullptr, &options);
    lib->av_dict_free(&options);
    if (code < 0) {
      error = "not a video file (" + AvText(code) + ")";
      return false;
    }
    if ((code = lib->avformat_find_stream_info(format, nullptr)) < 0) {
      error = "unreadable stream information (" + AvText(code) + ")";
      return false;
    }
    return true;
  }

  bool OpenCodec(std::string& error) {
    const AVCodec* decoder = nullptr;
    stream = lib->av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder) {
      error = "no decodable video stream";
      return false;
    }
    AVStream* video = format->streams[stream];
    codec = lib->avcodec_alloc_context3(decoder);
    if (!codec || lib->avcodec_parameters_to_context(codec, video->codecpar) < 0) {
      error = "no decodable video stream";
      return false;
    }
    // One short clip at a time: a thread of the decoder's own per core would buy nothing.
    codec->thread_count = 1;
    if (int code = lib->avcodec_open2(codec, decoder, nullptr); code < 0) {
      error = "the decoder does not open (" + AvText(code) + ")";
      return false;
    }
    if (codec->width <= 0 || codec->height <= 0) {
      error = "the video has no size";
      return false;
    }
    startPts = video->start_time == AV_NOPTS_VALUE ? 0 : video->start_time;
    timeBase = av_q2d(video->time_base);
    if (video->duration != AV_NOPTS_VALUE) {
      declaredSeconds = static_cast<double>(video->duration) * timeBase;
    } else if (format->duration != AV_NOPTS_VALUE) {
      declaredSeconds = static_cast<double>(format->duration) / AV_TIME_BASE;
    }
    return IsWhole(video, error);
  }

  // A container without an index (Matroska without its cues) shows a cut only at its end, by
  // ending well before the length its header declares. Two frames of slack for rounding.
  bool EndsWhereDeclared(double endSeconds, double frameDuration) const {
    return declaredSeconds <= 0 || endSeconds + 2 * frameDuration >= declaredSeconds;
  }

  // A container with an index (MP4) tells where its frames lie; a file cut short, such as a
  // broken-off download, is refused here instead of playing up to the cut.
  bool IsWhole(AVStream* video, std::string& error) const {
    const std::int64_t fileSize = lib->avio_size(format->pb);
    std::int64_t end = 0;
    for (int i = 0, n = lib->avformat_index_get_entries_count(video); i < n; ++i) {
      const AVIndexEntry* entry = lib->avformat_index_get_entry(video, i);
      end = std::max(end, entry->pos + entry->size);
    }
    if (fileSize <= 0 || end <= fileSize) return true;
    error = "the file is cut short (" + std::to_string(fileSize) + " of " + std::to_string(end) +
            " bytes)";
    return false;
  }
};

VideoDecoder::Preparation VideoDecoder::Prepare() {
  Use().AcquireInBackground();
  return Lease();
}

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::string& path, int width, int height,
                                                 std::string& error) {
  if (!FileIsThere(path, error) || !Use().Acquire(error)) return nullptr;
  Preparation libraries = Lease();
  auto av = std::make_unique<Av>();
  if (!av->packet || !av->frame) {
    error = "out of memory";
    return nullptr;
  }
  if (!av->OpenFormat(path, error) || !av->OpenCodec(error)) return nullptr;
  AVRational rate = lib->av_guess_frame_rate(av->format, av->format->streams[av->stream], nullptr);
  double frameDuration = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 1.0 / 30.0;
  std::unique_ptr<VideoDecoder> decoder(
      new VideoDecoder(std::move(av), width, height, frameDuration));
  decoder->libraries_ = std::move(libraries);
  return decoder;
}

VideoDecoder::VideoDecoder(std::unique_ptr<Av> av, int width, int height, double frameDuration)
    : av_(std::move(av)), width_(width), height_(height), frameDuration_(frameDuration) {}

VideoDecoder::~VideoDecoder() = default;

VideoDecoder::Result VideoDecoder::Next(std::uint8_t* rgba, double& seconds, std::string& error) {
  for (;;) {
    Result received = Receive(rgba, seconds, error);
    if (received == Result::End && draining_ &&
        !av_->EndsWhereDeclared(lastSeconds_ + frameDuration_, frameDuration_)) {
      char text[96];
      std::snprintf(text, sizeof text, "the file is cut short (it ends at %.2f of %.2f seconds)",
                    lastSeconds_ + frameDuration_, av_->declaredSeconds);
      error = text;
      return Result::Error;
    }
    if (received != Result::End || draining_) return received;
    // The decoder wants more input.
    int code = lib->av_read_frame(av_->format, av_->packet);
    if (code == AVERROR_EOF) {
      draining_ = true;
      lib->avcodec_send_packet(av_->codec, nullptr);  // hand out the frames still held back
      continue;
    }
    if (code < 0) {
      error = "the file does not read (" + AvText(code) + ")";
      return Result::Error;
    }
    if (av_->packet->stream_index != av_->stream) {
      lib->av_packet_unref(av_->packet);
      continue;
    }
    // A container without an index only shows a cut file at its last, short packet.
    const bool cut = av_->packet->flags & AV_PKT_FLAG_CORRUPT;
    code = cut ? 0 : lib->avcodec_send_packet(av_->codec, av_->packet);
    lib->av_packet_unref(av_->packet);
    if (cut) {
      error = "the file ends inside a frame";
      return Result::Error;
    }
    if (code < 0 && code != AVERROR(EAGAIN)) {
      error = "the video does not decode (" + AvText(code) + ")";
      return Result::Error;
    }
  }
}

// Frame when one came out, End when the decoder wants input (or, draining, has no more).
VideoDecoder::Result VideoDecoder::Receive(std::uint8_t* rgba, double& seconds,
                                           std::string& error) {
  AVFrame* frame = av_->frame;
  int code = lib->avcodec_receive_frame(av_->codec, frame);
  if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return Result::End;
  if (code < 0) {
    error = "the video does not decode (" + AvText(code) + ")";
    return Result::Error;
  }
  av_->scaler = lib->sws_getCachedContext(
      av_->scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), width_,
      height_, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!av_->scaler) {
    lib->av_frame_unref(frame);
    error = "the video's pixel format does not convert";
    return Result::Error;
  }
  // The scaler writes rows in blocks that can run past a row's end (at 360 pixels, past the last
  // row into the heap): it scales into rows of its own padded size, copied out tightly.
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  const std::size_t paddedRow = (row + kScalerAlign - 1) / kScalerAlign * kScalerAlign;
  scaled_.resize(paddedRow * static_cast<std::size_t>(height_) + kScalerAlign);
  std::uint8_t* planes[4] = {scaled_.data(), nullptr, nullptr, nullptr};
  int strides[4] = {static_cast<int>(paddedRow), 0, 0, 0};
  lib->sws_scale(av_->scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
  for (int y = 0; y < height_; ++y) {
    std::copy_n(scaled_.data() + paddedRow * static_cast<std::size_t>(y), row,
                rgba + row * static_cast<std::size_t>(y));
  }
  const std::int64_t pts = frame->best_effort_timestamp;
  seconds = pts == AV_NOPTS_VALUE ? lastSeconds_ + frameDuration_
                                  : static_cast<double>(pts - av_->startPts) * av_->timeBase;
  lastSeconds_ = seconds;
  lib->av_frame_unref(frame);
  return Result::Frame;
}

bool VideoDecoder::Rewind(std::string& error) {
  int code = lib->av_seek_frame(av_->format, av_->stream, av_->startPts, AVSEEK_FLAG_BACKWARD);
  if (code < 0) {
    error = "the video does not seek back to its start (" + AvText(code) + ")";
    return false;
  }
  lib->avcodec_flush_buffers(av_->codec);
  draining_ = false;
  lastSeconds_ = 0;
  return true;
}

}  // namespace engine
