#pragma once
// Plays a video file into a render texture, looping, on unscaled time, so that a raw image
// showing the texture's colour shows the video. Decoding runs on a worker of its own; decoded
// frames are handed to the main loop without it ever waiting for the decoder.
//
//   player->Stop();
//   player->url = path;
//   player->ClearTarget(Color::White());  // nothing of the previous video stays on screen
//   player->Play();
//
// A file that does not open or decode is logged as an error, failed() turns true and nothing
// plays; the owner skips what it wanted to show. Most bad files (missing, empty, not a video, an
// MP4 cut short) fail in Play itself; a file whose damage shows only while decoding turns
// failed() true from Update, once the frames before the damage have shown.
// Deactivating the player's object stops it, so a hidden player holds no worker.
// In a run that draws nothing (headless) Play only checks that the file is there: no frame is
// decoded, the target's pixels are never made, and the video libraries are not even loaded. In a
// drawn run ClearTarget starts loading them in the background, so the Play after it does not wait;
// they are unloaded again once no player plays a video or has cleared its target for one (that
// lasts until its next Play or until its object is deactivated).
#include <memory>
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderTexture.h"
#include "engine/video/VideoDecoder.h"

namespace engine {

class VideoPlayer : public Component {
  ENGINE_COMPONENT(VideoPlayer)
 public:
  VideoPlayer();
  ~VideoPlayer() override;

  std::string url;  // the file to play
  bool isLooping = true;
  int width = 512;  // of the target texture made on first use; frames are scaled to it
  int height = 512;
  RenderTexturePtr targetTexture;  // made at Awake when empty; a raw image shows its colour

  static void Reflect(Fields<VideoPlayer>& f);
  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Opens url and starts playing from the first frame.
  void Play();
  // Stops and ends the decoding; the last frame stays in the target.
  void Stop();
  // Fills the target's colour with one colour; the next draw shows it. (A camera drawing into the
  // target clears its own depth at each pass.)
  void ClearTarget(Color color);

  bool isPlaying() const;
  // The last Play could not open or decode the file.
  bool failed() const;
  // Frames shown since the last Play.
  long framesShown() const;

 private:
  struct Decoder;
  static bool Drawn();
  void EnsureTarget();
  void Fail(const std::string& reason);
  void Finish();

  std::unique_ptr<Decoder> decoder_;       // while playing
  VideoDecoder::Preparation preparation_;  // from ClearTarget to the next Play
  bool failed_ = false;
  long framesShown_ = 0;
};

}  // namespace engine
