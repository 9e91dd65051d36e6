// Videos in the browser come with the page's own video element in a later step. Until then no
// file opens; the first attempt says why in the log, and the player's owner skips the video as it
// does for any file that does not play.
#include "engine/video/VideoDecoder.h"

#include "engine/core/Log.h"

namespace engine {

struct VideoDecoder::Av {};

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::string&, int, int, std::string& error) {
  static bool told = false;
  if (!told) {
    told = true;
    Log::Info("Videos are not available in the browser build yet: none is played");
  }
  error = "videos are not available in the browser build yet";
  return nullptr;
}

VideoDecoder::VideoDecoder(std::unique_ptr<Av> av, int width, int height, double frameDuration)
    : av_(std::move(av)), width_(width), height_(height), frameDuration_(frameDuration) {}

VideoDecoder::~VideoDecoder() = default;

VideoDecoder::Result VideoDecoder::Next(std::uint8_t*, double&, std::string& error) {
  error = "videos are not available in the browser build yet";
  return Result::Error;
}

bool VideoDecoder::Rewind(std::string&) {
  return false;
}

}  // namespace engine
