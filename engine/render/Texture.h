#pragma once
// A texture: RGBA8 pixels the renderer uploads when first drawn or after a change. Font atlases,
// image files, procedural sprites and render targets are all textures.
//
// Two kinds, by who owns the pixels:
//   - a plain texture (Texture(w, h)) keeps its pixels on the CPU side for code to change in
//     place (a video frame); they are allocated on first use, so a render target that only the
//     GPU draws into costs no CPU memory;
//   - a sourced texture (Texture(w, h, source)) makes its pixels from its source (a file, a
//     generator) only when they are needed, and the renderer drops them once uploaded. A run that
//     draws nothing never makes them; asking for the pixels again makes them again.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Texture {
 public:
  // Fills width * height * channels() bytes, rows top first; false when the pixels cannot be
  // made.
  using Source = std::function<bool(std::vector<std::uint8_t>& rgba)>;
  // Coverage is one channel: white at that alpha as drawn (a font atlas), a quarter of the
  // memory of RGBA on either side of the upload.
  enum class Format : std::uint8_t { Rgba8, Alpha8 };

  Texture(int width, int height);
  Texture(int width, int height, Source source, Format format = Format::Rgba8);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  Format format() const { return format_; }
  int channels() const { return format_ == Format::Alpha8 ? 1 : 4; }

  // width * height * channels(), rows top first; made (or allocated) on first use.
  std::vector<std::uint8_t>& pixels();
  const std::vector<std::uint8_t>& pixels() const;
  bool hasPixels() const { return !pixels_.empty(); }
  void SetPixel(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
  // Marks the pixels changed; the renderer uploads them again before the next draw.
  void MarkDirty() { ++version_; }
  std::uint64_t version() const { return version_; }

  bool sourced() const { return static_cast<bool>(source_); }
  // Drops the CPU copy of a sourced texture (the renderer does, after the upload).
  void ReleasePixels();

  // The most screen pixels one texture pixel has covered where the texture was drawn; 0 when
  // unknown. The renderer stores image art at that density instead of the file's, never above.
  void NoteDrawScale(float screenPixelsPerTexel);
  float drawScale() const { return drawScale_; }

  bool linearFilter = true;
  bool repeat = false;

  // Renderer-side state; opaque to everyone else.
  unsigned gpuId = 0;
  unsigned gpuContext = 0;  // which renderer made gpuId; 0: none
  std::uint64_t gpuVersion = 0;
  float gpuScale = 0;           // the density it was stored at
  bool awaitingUpload = false;  // queued: not drawn until the renderer has uploaded it

 private:
  void Make() const;

  int width_;
  int height_;
  Source source_;
  Format format_ = Format::Rgba8;
  mutable std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 1;
  float drawScale_ = 0;
};

using TexturePtr = std::shared_ptr<Texture>;

// GPU names whose textures are gone; the renderer that made them deletes them at its next draw.
struct ReleasedGpuName {
  unsigned context;
  unsigned name;
  enum Kind : std::uint8_t { kTexture, kFramebuffer, kRenderbuffer, kBuffer, kVertexArray } kind;
};
std::vector<ReleasedGpuName>& ReleasedGpuNames();

// Sourced textures loaded since the renderer last looked. It uploads them a few milliseconds'
// worth per frame, and what is drawn before its turn is left out of that frame: a burst of loads
// (a scene starting behind its loading screen) then spreads over frames instead of stalling one.
// Without a renderer (headless) the queue is dropped and nothing is made.
void QueueForUpload(const TexturePtr& texture);
std::vector<std::weak_ptr<Texture>>& TexturesAwaitingUpload();
void DropTextureQueue();
// How many textures were ever queued: a change says new ones came.
std::uint64_t TexturesQueuedSoFar();

// Box-filters RGBA pixels down to a smaller size, weighting colour by alpha so that transparent
// pixels do not darken the edges.
std::vector<std::uint8_t> Downscale(const std::vector<std::uint8_t>& rgba, int width, int height,
                                    int toWidth, int toHeight);

}  // namespace engine
