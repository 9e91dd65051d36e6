// What the video player is on every platform: its fields, its target, its failure rule and its
// state. How frames are decoded and taken in is the platform's (VideoPlayer.cpp).
#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "engine/video/VideoPlayer.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(VideoPlayer)

// A run that draws nothing (headless) has a render system without a renderer; a runtime with no
// render system at all (a test's) is taken as drawn.
bool VideoPlayer::Drawn() {
  auto* render = Runtime::current().FindSystem<RenderSystem>();
  return !render || render->rendering();
}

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

void VideoPlayer::Fail(const std::string& reason) {
  failed_ = true;
  Log::Error("Video \"" + url + "\" cannot be played: " + reason, this);
}

void VideoPlayer::OnDisable() {
  Stop();
  preparation_.reset();
}

void VideoPlayer::OnDestroy() {
  Stop();
  preparation_.reset();
}

void VideoPlayer::ClearTarget(Color color) {
  EnsureTarget();
  if (!Drawn()) return;  // the target's pixels would be made for no one
  // A target is cleared for the next video: what decoding needs starts loading now.
  if (!preparation_) preparation_ = VideoDecoder::Prepare();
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
