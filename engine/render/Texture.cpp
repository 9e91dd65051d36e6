/*
 * Makes texture pixels on demand, keeps the global lists through which textures reach and leave
 * the GPU, and shrinks images with a box filter. Pixel access goes through Make, and ReleasePixels
 * undoes it for sourced textures, so the next access runs the source again. The upload queue holds
 * weak references and the release list plain names, so neither keeps a texture alive.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace engine {

Texture::Texture(int width, int height) : width_(width), height_(height) {}

Texture::Texture(int width, int height, Source source, Format format)
    : width_(width), height_(height), source_(std::move(source)), format_(format) {}

Texture::~Texture() {
  // Only notes the name, because deleting it is left to the renderer that made it; 0 means there
  // is nothing to free.
  if (gpuId) ReleasedGpuNames().push_back({gpuContext, gpuId, ReleasedGpuName::kTexture});
}

// An empty vector marks pixels not made yet. The source receives a zeroed buffer of full size: a 2
// by 3 Rgba8 texture gives it 24 bytes.
void Texture::Make() const {
  if (!pixels_.empty()) return;
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) *
                     static_cast<std::size_t>(channels()),
                 0);
  // A source that fails has said why; the texture shows transparent.
  if (source_ && !source_(pixels_)) std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
}

std::vector<std::uint8_t>& Texture::pixels() {
  Make();
  return pixels_;
}

const std::vector<std::uint8_t>& Texture::pixels() const {
  Make();
  return pixels_;
}

void Texture::ReleasePixels() {
  // Swapping with a temporary frees the memory, where clear would keep the capacity. A plain
  // texture keeps its pixels, since nothing could make them again.
  if (source_) std::vector<std::uint8_t>().swap(pixels_);
}

void Texture::NoteDrawScale(float screenPixelsPerTexel) {
  // The scale only grows, so an infinite value let in once would stay for good.
  if (std::isfinite(screenPixelsPerTexel)) drawScale_ = std::max(drawScale_, screenPixelsPerTexel);
}

// Leaves the version alone, so the caller follows its writes with MarkDirty. Points outside the
// texture are ignored before any pixels are made.
void Texture::SetPixel(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                       std::uint8_t a) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::vector<std::uint8_t>& px = pixels();
  std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)) *
                  static_cast<std::size_t>(channels());
  if (format_ == Format::Alpha8) {
    px[i] = a;
    return;
  }
  px[i] = r;
  px[i + 1] = g;
  px[i + 2] = b;
  px[i + 3] = a;
}

std::vector<ReleasedGpuName>& ReleasedGpuNames() {
  // Never destroyed: textures held by statics die after it would.
  static auto* names = new std::vector<ReleasedGpuName>;
  return *names;
}

namespace {
std::uint64_t queuedSoFar = 0;
}  // namespace

std::uint64_t TexturesQueuedSoFar() {
  return queuedSoFar;
}

void QueueForUpload(const TexturePtr& texture) {
  ++queuedSoFar;
  std::vector<std::weak_ptr<Texture>>& queue = TexturesAwaitingUpload();
  // Without a renderer to drain it (a test), textures that died leave on the way.
  if (queue.size() >= 64 && (queue.size() & (queue.size() - 1)) == 0) {
    std::erase_if(queue, [](const std::weak_ptr<Texture>& t) { return t.expired(); });
  }
  texture->awaitingUpload = true;
  queue.push_back(texture);
}

std::vector<std::weak_ptr<Texture>>& TexturesAwaitingUpload() {
  static std::vector<std::weak_ptr<Texture>> queue;
  return queue;
}

void DropTextureQueue() {
  for (const std::weak_ptr<Texture>& queued : TexturesAwaitingUpload()) {
    // Textures still alive must lose the flag, or they would go on counting as queued after the
    // list is gone.
    if (TexturePtr texture = queued.lock()) texture->awaitingUpload = false;
  }
  TexturesAwaitingUpload().clear();
}

namespace {

// The source pixels one destination pixel covers along an axis, with the share of each.
struct Span {
  int first = 0;
  std::vector<float> weights;
};

// Weights are overlap lengths, so each span's weights add up to about from / to. Going from 5 to
// 2, the step is 2.5: the first span takes pixels 0 to 2 with 1, 1 and 0.5, the second pixels 2 to
// 4 with 0.5, 1 and 1.
std::vector<Span> Spans(int from, int to) {
  std::vector<Span> spans(static_cast<std::size_t>(to));
  const double step = static_cast<double>(from) / to;
  for (int d = 0; d < to; ++d) {
    double begin = d * step, end = (d + 1) * step;
    Span& s = spans[static_cast<std::size_t>(d)];
    s.first = static_cast<int>(begin);
    // The test against from stops a rounded end from reaching past the last source pixel.
    for (int i = s.first; i < from && i < end; ++i) {
      s.weights.push_back(
          static_cast<float>(std::min<double>(i + 1, end) - std::max<double>(i, begin)));
    }
  }
  return spans;
}

// One source row filtered across into toWidth premultiplied RGBA sums.
void FilterRow(const std::uint8_t* src, const std::vector<Span>& xs, float* dst) {
  for (std::size_t x = 0; x < xs.size(); ++x) {
    const Span& s = xs[x];
    float sum[4] = {0, 0, 0, 0};
    for (std::size_t k = 0; k < s.weights.size(); ++k) {
      const std::uint8_t* p = src + (static_cast<std::size_t>(s.first) + k) * 4;
      // Colour is summed times its alpha, so a fully transparent pixel adds nothing whatever
      // colour it stores.
      float wa = s.weights[k] * p[3];
      sum[0] += wa * p[0];
      sum[1] += wa * p[1];
      sum[2] += wa * p[2];
      sum[3] += wa;
    }
    std::copy(sum, sum + 4, dst + x * 4);
  }
}

}  // namespace

// Filters across and then down, using the same kind of spans on both axes. All sizes must be
// positive and rgba must hold width * height * 4 bytes.
std::vector<std::uint8_t> Downscale(const std::vector<std::uint8_t>& rgba, int width, int height,
                                    int toWidth, int toHeight) {
  const std::vector<Span> xs = Spans(width, toWidth), ys = Spans(height, toHeight);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(toWidth) * toHeight * 4);
  // One output row at a time, from the few source rows it covers: the working memory is two
  // rows, not a float copy of the whole image (which, for a banner, was several megabytes).
  const std::size_t rowFloats = static_cast<std::size_t>(toWidth) * 4;
  std::vector<float> across(rowFloats), sum(rowFloats);
  // The number of source pixels behind one output pixel, which is what the combined weights add up
  // to: 4 when halving both sides.
  const float area = static_cast<float>(width) / toWidth * static_cast<float>(height) / toHeight;
  for (int y = 0; y < toHeight; ++y) {
    const Span& s = ys[static_cast<std::size_t>(y)];
    std::fill(sum.begin(), sum.end(), 0.0f);
    for (std::size_t k = 0; k < s.weights.size(); ++k) {
      const std::size_t row = static_cast<std::size_t>(s.first) + k;
      FilterRow(rgba.data() + row * static_cast<std::size_t>(width) * 4, xs, across.data());
      for (std::size_t i = 0; i < rowFloats; ++i) sum[i] += s.weights[k] * across[i];
    }
    std::uint8_t* o = out.data() + static_cast<std::size_t>(y) * rowFloats;
    for (std::size_t x = 0; x < static_cast<std::size_t>(toWidth); ++x) {
      const float* p = sum.data() + x * 4;
      float alpha = p[3];
      for (int c = 0; c < 3; ++c) {
        // Dividing by the summed alpha undoes the weighting. An opaque 200 beside a transparent
        // pixel, shrunk to one, keeps colour 200 while its alpha becomes 255 / 2, rounded to 128.
        // With no alpha at all the colour is 0, which avoids dividing by zero.
        o[x * 4 + c] =
            alpha > 0
                ? static_cast<std::uint8_t>(std::lround(std::clamp(p[c] / alpha, 0.0f, 255.0f)))
                : 0;
      }
      o[x * 4 + 3] = static_cast<std::uint8_t>(std::lround(std::clamp(alpha / area, 0.0f, 255.0f)));
    }
  }
  return out;
}

}  // namespace engine
