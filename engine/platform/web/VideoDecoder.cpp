// The browser decodes a video on its own clock, in its <video> element (video.js), and cannot be
// asked for the next frame and wait for it. So Next gives the picture the element shows now:
// Frame once it has one (Error while it has none yet), End at the end of a video that does not
// loop, Error when the file does not decode. The game's video player uses the element directly
// (VideoPlayer.cpp beside this file), taking each new frame as it comes.
#include "engine/video/VideoDecoder.h"

#include <filesystem>
#include <system_error>

#include "engine/platform/web/VideoGlue.h"

namespace engine {

namespace web {

std::string UnplayableFile(const std::string& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (!std::filesystem::exists(status)) return "the file is missing";
  if (!std::filesystem::is_regular_file(status)) return "not a regular file";
  if (std::filesystem::file_size(path, error) == 0) return "the file is empty";
  return {};
}

}  // namespace web

struct VideoDecoder::Av {
  int id = 0;
  ~Av() { game_video_close(id); }
};

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::string& path, int width, int height,
                                                 std::string& error) {
  error = web::UnplayableFile(path);
  if (!error.empty()) return nullptr;
  auto av = std::make_unique<Av>();
  av->id = game_video_open(path.c_str(), width, height, 0);
  return std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(av), width, height, 1.0 / 30));
}

VideoDecoder::VideoDecoder(std::unique_ptr<Av> av, int width, int height, double frameDuration)
    : av_(std::move(av)), width_(width), height_(height), frameDuration_(frameDuration) {}

VideoDecoder::~VideoDecoder() = default;

VideoDecoder::Result VideoDecoder::Next(std::uint8_t* rgba, double& seconds, std::string& error) {
  switch (web::PollVideo(av_->id)) {
    case web::VideoPoll::NewFrame:
    case web::VideoPoll::SameFrame:
      seconds = lastSeconds_ = game_video_take(av_->id, rgba);
      return Result::Frame;
    case web::VideoPoll::End:
      return Result::End;
    case web::VideoPoll::Failed:
      error = web::VideoError(av_->id);
      return Result::Error;
    case web::VideoPoll::NoPicture:
      break;
  }
  error = "no picture decoded yet";
  return Result::Error;
}

bool VideoDecoder::Rewind(std::string& error) {
  if (game_video_rewind(av_->id)) return true;
  error = web::VideoError(av_->id);
  return false;
}

}  // namespace engine
