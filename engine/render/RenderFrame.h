#pragma once
// One frame as the renderer back end receives it: a pass per camera in depth order, each with
// its mesh batches (one instanced draw call each) and its alpha-blended quads (lines, trails,
// world text, particles).
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace engine {

class Mesh;
class Texture;
struct RenderTexture;

enum class ClearFlags { SolidColor, DepthOnly, Nothing };

struct InstanceData {
  Mat4 model;
  Vec4 color;
};

struct MeshBatch {
  Mesh* mesh = nullptr;
  Texture* texture = nullptr;
  Shading shading = Shading::Lit;
  std::vector<InstanceData> instances;
};

struct QuadVertex {
  Vec3 position;
  Vec2 uv;
  Vec4 color;
};

struct QuadBatch {
  Texture* texture = nullptr;  // null: plain white
  std::uint32_t firstQuad = 0;
  std::uint32_t quadCount = 0;
};

// A mesh of an object kept in sight (see Silhouette): drawn after the others, first see-through
// where they hide it (at its colour times alpha), then as usual.
struct SilhouetteDraw {
  Mesh* mesh = nullptr;
  Texture* texture = nullptr;
  Shading shading = Shading::Lit;
  InstanceData instance;
  float alpha = 1;
};

struct CameraPass {
  Mat4 view{1.0f};
  Mat4 projection{1.0f};
  ClearFlags clear = ClearFlags::SolidColor;
  Color clearColor;
  Vec4 viewport{0, 0, 0, 0};        // pixels: x, y (from the bottom), width, height
  RenderTexture* target = nullptr;  // null: the screen
  float grey = 0;                   // 0 colour as drawn .. 1 fully grey
  Vec3 lightDirection{0, -1, 0};    // the way the light travels, world space
  Vec3 lightColor{0, 0, 0};
  Vec3 ambient{0, 0, 0};
  std::vector<MeshBatch> meshBatches;    // entries may be empty this frame
  std::vector<SilhouetteDraw> silhouettes;
  std::vector<QuadVertex> quadVertices;  // four per quad
  std::vector<QuadBatch> quadBatches;
};

struct RenderFrame {
  int screenWidth = 0;
  int screenHeight = 0;
  std::vector<CameraPass> passes;  // only the first passCount are this frame's
  std::size_t passCount = 0;
};

}  // namespace engine
