// The video player in the browser: the page's <video> element decodes (video.js), on its own
// clock and off the game's thread, and each frame it presents goes into the target texture on
// the main loop, once: straight from the element into the GL texture once the renderer has made
// it (reading a frame back into the page stalls for the GPU), else through the pixels. The page
// has one thread, so the desktop's decoding worker has no place here; the rest (looping, the
// failure rules, the target) is as on the desktop.
#include "engine/video/VideoPlayer.h"

#include <cstdint>

#include "engine/platform/web/VideoGlue.h"

namespace engine {

namespace {

void ShowFrame(int id, Texture& target) {
  // The renderer holds the target's latest pixels (a clear after Play is not drawn over).
  const bool onGpu = target.gpuId != 0 && target.gpuVersion == target.version();
  if (onGpu && game_video_upload(id, target.gpuId)) return;
  game_video_take(id, target.pixels().data());
  target.MarkDirty();
}

}  // namespace

struct VideoPlayer::Decoder {
  Decoder(int id, TexturePtr texture) : id(id), target(std::move(texture)) {}
  ~Decoder() { game_video_close(id); }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  int id;
  TexturePtr target;
};

VideoPlayer::VideoPlayer() = default;

VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::Play() {
  Stop();
  failed_ = false;
  framesShown_ = 0;
  EnsureTarget();
  const TexturePtr& texture = targetTexture->color;
  if (std::string error = web::UnplayableFile(url); !error.empty()) return Fail(error);
  const int id = game_video_open(url.c_str(), texture->width(), texture->height(), isLooping);
  decoder_ = std::make_unique<Decoder>(id, texture);
}

void VideoPlayer::Stop() {
  decoder_.reset();
}

void VideoPlayer::Update() {
  if (!decoder_) return;
  game_video_set_loop(decoder_->id, isLooping);
  switch (web::PollVideo(decoder_->id)) {
    case web::VideoPoll::NewFrame:
      ShowFrame(decoder_->id, *decoder_->target);
      ++framesShown_;
      break;
    case web::VideoPoll::End:
      Finish();
      break;
    case web::VideoPoll::Failed:
      Fail(web::VideoError(decoder_->id));
      decoder_.reset();
      break;
    case web::VideoPoll::NoPicture:
    case web::VideoPoll::SameFrame:
      break;
  }
}

// At the end of a video that does not loop; the last frame stays in the target.
void VideoPlayer::Finish() {
  decoder_.reset();
}

}  // namespace engine
