// The video player in the browser: the page's <video> element decodes (video.js), on its own
// clock and off the game's thread, and each frame it presents goes into the target texture on
// the main loop, once: straight from the element into the GL texture once the renderer has made
// it (reading a frame back into the page stalls for the GPU), else through the pixels. The page
// has one thread, so the desktop's decoding worker has no place here; the rest (looping, the
// failure rules, the target) is as on the desktop.
#include "engine/video/VideoPlayer.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/platform/web/VideoGlue.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(VideoPlayer)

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

void VideoPlayer::Reflect(Fields<VideoPlayer>& f) {
  f.Add("url", &VideoPlayer::url)
      .Add("isLooping", &VideoPlayer::isLooping)
      .Add("width", &VideoPlayer::width)
      .Add("height", &VideoPlayer::height);
}

void VideoPlayer::Awake() {
  EnsureTarget();
}

void VideoPlayer::EnsureTarget() {
  if (!targetTexture) {
    targetTexture = std::make_shared<RenderTexture>(std::max(width, 1), std::max(height, 1));
  }
}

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

void VideoPlayer::Fail(const std::string& reason) {
  failed_ = true;
  Log::Error("Video \"" + url + "\" cannot be played: " + reason, this);
}

void VideoPlayer::OnDisable() {
  Stop();
}

void VideoPlayer::OnDestroy() {
  Stop();
}

void VideoPlayer::ClearTarget(Color color) {
  EnsureTarget();
  auto channel = [](float value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
  };
  const std::array<std::uint8_t, 4> rgba = {channel(color.r), channel(color.g), channel(color.b),
                                            channel(color.a)};
  Texture& texture = *targetTexture->color;
  std::vector<std::uint8_t>& pixels = texture.pixels();
  for (std::size_t i = 0; i + 4 <= pixels.size(); i += 4) {
    std::copy(rgba.begin(), rgba.end(), pixels.begin() + static_cast<std::ptrdiff_t>(i));
  }
  texture.MarkDirty();
}

bool VideoPlayer::isPlaying() const {
  return decoder_ != nullptr;
}

bool VideoPlayer::failed() const {
  return failed_;
}

long VideoPlayer::framesShown() const {
  return framesShown_;
}

}  // namespace engine
