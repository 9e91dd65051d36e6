#pragma once
// What the UI toolkit hands the renderer each frame: screen-space triangles in pixels (origin at
// the top-left of the screen, y down), grouped in batches that share a texture and a clip
// rectangle, in drawing order. The renderer draws them above the 3D world.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

struct UiVertex {
  Vec2 position;  // pixels
  Vec2 uv;
  Vec4 color;  // straight (not premultiplied) RGBA, 0..1
};

struct UiBatch {
  TexturePtr texture;     // null: a plain white texture
  Vec4 clip{0, 0, 0, 0};  // x, y, width, height in pixels; zero width: no clipping
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

struct UiDrawList {
  std::vector<UiVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<UiBatch> batches;
  // An opaque element covers the whole screen (a loading overlay): the cameras' passes and what
  // the UI drew before it are hidden, and left out.
  bool coversScreen = false;
  void Clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
    coversScreen = false;
  }
};

// The UI system publishes its list here each frame; the renderer draws it after the cameras.
UiDrawList& CurrentUiDrawList();

}  // namespace engine
