#pragma once
// An off-screen target a camera can draw into; its colour can then be drawn like any texture
// (a material's or the UI's). The renderer makes the GPU side on first use.
#include <memory>

#include "engine/render/Texture.h"

namespace engine {

struct RenderTexture {
  RenderTexture(int width, int height)
      : width(width), height(height), color(std::make_shared<Texture>(width, height)) {}
  ~RenderTexture() {
    if (gpuFramebuffer) {
      ReleasedGpuNames().push_back(
          {color->gpuContext, gpuFramebuffer, ReleasedGpuName::kFramebuffer});
      ReleasedGpuNames().push_back({color->gpuContext, gpuDepth, ReleasedGpuName::kRenderbuffer});
    }
  }
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;
  int width;
  int height;
  TexturePtr color;  // its gpuId names the colour attachment once rendered
  // Renderer-side state.
  unsigned gpuFramebuffer = 0;
  unsigned gpuDepth = 0;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

}  // namespace engine
