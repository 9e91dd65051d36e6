#pragma once
// Reads the video stream of a local file frame by frame, scaled to a given size as RGBA8 rows
// top first, with each frame's time in seconds from the first frame. Not thread-safe: one
// thread uses one decoder (the video player's worker).
//
//   std::string error;
//   auto decoder = VideoDecoder::Open("assets/Tovren/sky-farm.mp4", 256, 256, error);
//   std::vector<std::uint8_t> rgba(256 * 256 * 4);
//   double seconds;
//   while (decoder->Next(rgba.data(), seconds, error) == VideoDecoder::Result::Frame) { ... }
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class VideoDecoder {
 public:
  enum class Result { Frame, End, Error };

  // Null with the reason in error when the file is missing, not a regular file, or holds no
  // decodable video stream.
  static std::unique_ptr<VideoDecoder> Open(const std::string& path, int width, int height,
                                            std::string& error);
  // What decoding needs stays loaded while a decoder or a preparation holds it, and is unloaded
  // once neither does.
  using Preparation = std::shared_ptr<const void>;
  // Starts loading what decoding needs, off the calling thread, and keeps it loaded while the
  // result is held, so that a later Open does not stall a frame (the desktop's video libraries
  // take tens of milliseconds to load). Open waits for a load still under way.
  static Preparation Prepare();
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // Decodes the next frame into rgba (width * height * 4 bytes). End after the last frame;
  // Error with the reason when the file breaks off or its data does not decode.
  Result Next(std::uint8_t* rgba, double& seconds, std::string& error);
  // Back to the first frame; its time is 0 again.
  bool Rewind(std::string& error);

  int width() const { return width_; }
  int height() const { return height_; }
  double frameDuration() const { return frameDuration_; }

 private:
  struct Av;
  VideoDecoder(std::unique_ptr<Av> av, int width, int height, double frameDuration);
  Result Receive(std::uint8_t* rgba, double& seconds, std::string& error);

  Preparation libraries_;  // first, so that it ends after everything the libraries made
  std::unique_ptr<Av> av_;
  int width_;
  int height_;
  double frameDuration_;
  double lastSeconds_ = 0;
  bool draining_ = false;
  std::vector<std::uint8_t> scaled_;  // the scaler's padded rows
};

#ifdef __EMSCRIPTEN__
// The page's video element has nothing to load.
inline VideoDecoder::Preparation VideoDecoder::Prepare() {
  return nullptr;
}
#endif

}  // namespace engine
