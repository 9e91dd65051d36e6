#include "engine/video/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>

namespace engine {

namespace {

std::string AvText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// The libraries' own console lines would repeat, less clearly, the one error the player logs.
void QuietLibraries() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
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
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  int stream = -1;
  std::int64_t startPts = 0;
  double timeBase = 0;
  double declaredSeconds = 0;  // the video's length by its header; 0 when it gives none

  ~Av() {
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }

  bool OpenFormat(const std::string& path, std::string& error) {
    // A plain file only: the path may come from outside data, and no other protocol (network,
    // concatenation, pipes) has any business in a video we ship or downloaded.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const std::string url = "file:" + path;
    int code = avformat_open_input(&format, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (code < 0) {
      error = "not a video file (" + AvText(code) + ")";
      return false;
    }
    if ((code = avformat_find_stream_info(format, nullptr)) < 0) {
      error = "unreadable stream information (" + AvText(code) + ")";
      return false;
    }
    return true;
  }

  bool OpenCodec(std::string& error) {
    const AVCodec* decoder = nullptr;
    stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder) {
      error = "no decodable video stream";
      return false;
    }
    AVStream* video = format->streams[stream];
    codec = avcodec_alloc_context3(decoder);
    if (!codec || avcodec_parameters_to_context(codec, video->codecpar) < 0) {
      error = "no decodable video stream";
      return false;
    }
    // One short clip at a time: a thread of the decoder's own per core would buy nothing.
    codec->thread_count = 1;
    if (int code = avcodec_open2(codec, decoder, nullptr); code < 0) {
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
    const std::int64_t fileSize = avio_size(format->pb);
    std::int64_t end = 0;
    for (int i = 0, n = avformat_index_get_entries_count(video); i < n; ++i) {
      const AVIndexEntry* entry = avformat_index_get_entry(video, i);
      end = std::max(end, entry->pos + entry->size);
    }
    if (fileSize <= 0 || end <= fileSize) return true;
    error = "the file is cut short (" + std::to_string(fileSize) + " of " + std::to_string(end) +
            " bytes)";
    return false;
  }
};

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::string& path, int width, int height,
                                                 std::string& error) {
  QuietLibraries();
  if (!FileIsThere(path, error)) return nullptr;
  auto av = std::make_unique<Av>();
  if (!av->packet || !av->frame) {
    error = "out of memory";
    return nullptr;
  }
  if (!av->OpenFormat(path, error) || !av->OpenCodec(error)) return nullptr;
  AVRational rate = av_guess_frame_rate(av->format, av->format->streams[av->stream], nullptr);
  double frameDuration = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 1.0 / 30.0;
  return std::unique_ptr<VideoDecoder>(
      new VideoDecoder(std::move(av), width, height, frameDuration));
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
    int code = av_read_frame(av_->format, av_->packet);
    if (code == AVERROR_EOF) {
      draining_ = true;
      avcodec_send_packet(av_->codec, nullptr);  // hand out the frames still held back
      continue;
    }
    if (code < 0) {
      error = "the file does not read (" + AvText(code) + ")";
      return Result::Error;
    }
    if (av_->packet->stream_index != av_->stream) {
      av_packet_unref(av_->packet);
      continue;
    }
    // A container without an index only shows a cut file at its last, short packet.
    const bool cut = av_->packet->flags & AV_PKT_FLAG_CORRUPT;
    code = cut ? 0 : avcodec_send_packet(av_->codec, av_->packet);
    av_packet_unref(av_->packet);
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
  int code = avcodec_receive_frame(av_->codec, frame);
  if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return Result::End;
  if (code < 0) {
    error = "the video does not decode (" + AvText(code) + ")";
    return Result::Error;
  }
  av_->scaler = sws_getCachedContext(av_->scaler, frame->width, frame->height,
                                     static_cast<AVPixelFormat>(frame->format), width_, height_,
                                     AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!av_->scaler) {
    av_frame_unref(frame);
    error = "the video's pixel format does not convert";
    return Result::Error;
  }
  std::uint8_t* planes[4] = {rgba, nullptr, nullptr, nullptr};
  int strides[4] = {width_ * 4, 0, 0, 0};
  sws_scale(av_->scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
  const std::int64_t pts = frame->best_effort_timestamp;
  seconds = pts == AV_NOPTS_VALUE ? lastSeconds_ + frameDuration_
                                  : static_cast<double>(pts - av_->startPts) * av_->timeBase;
  lastSeconds_ = seconds;
  av_frame_unref(frame);
  return Result::Frame;
}

bool VideoDecoder::Rewind(std::string& error) {
  int code = av_seek_frame(av_->format, av_->stream, av_->startPts, AVSEEK_FLAG_BACKWARD);
  if (code < 0) {
    error = "the video does not seek back to its start (" + AvText(code) + ")";
    return false;
  }
  avcodec_flush_buffers(av_->codec);
  draining_ = false;
  lastSeconds_ = 0;
  return true;
}

}  // namespace engine
