#pragma once
// The OpenGL back end: draws a built frame (each camera's pass, then the UI on top) into the
// current context. Shaders are kept to the GLSL ES 3.00 subset; the version line is added here.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderFrame.h"
#include "engine/render/UiDrawList.h"

namespace engine {

class GlRenderer {
 public:
  // Needs a current GL 3.3 core context. Returns null with the reason in error when a shader
  // is missing or does not compile.
  static std::unique_ptr<GlRenderer> Create(const std::string& shaderDir, std::string& error);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Compiles and links the program of that name ("<shaderDir>/<name>.vert" and ".frag") ahead of
  // its first use, and keeps it; true at once for one already built. False with the reason when
  // it is missing or does not compile.
  bool WarmUp(const std::string& name, std::string& error);

  void Draw(const RenderFrame& frame, const UiDrawList& ui);
  // The back buffer's pixels, rows top first.
  std::vector<std::uint8_t> ReadPixels(int width, int height) const;
  int drawCalls() const { return drawCalls_; }  // of the last Draw
  // Texture bytes sent to the GPU by this renderer so far. Each Draw first uploads the textures
  // queued for it, within a budget (see TexturesAwaitingUpload).
  std::size_t uploadedBytes() const { return uploadedBytes_; }
  // With timing on, each Draw waits for the GPU after the world and after the UI, so that
  // where a frame goes can be measured (slower; for measuring only).
  void SetTiming(bool on) { timing_ = on; }
  double worldMs() const { return worldMs_; }  // of the last Draw, with timing on
  double uiMs() const { return uiMs_; }

 private:
  struct Program {
    unsigned id = 0;
    int viewProjection = -1, texture = -1, lit = -1, lightDirection = -1, lightColor = -1,
        ambient = -1, grey = -1;
  };
  GlRenderer() = default;
  bool Init(const std::string& shaderDir, std::string& error);
  // defines: lines put before the source (a variant of one program).
  bool LoadProgram(const std::string& dir, const std::string& name, Program& out,
                   std::string& error, const std::string& defines = "");
  void DrawPass(const CameraPass& pass);
  void DrawMeshes(const CameraPass& pass);
  const std::vector<const MeshBatch*>& DrawingOrder(const std::vector<MeshBatch>& batches);
  void DrawSilhouettes(const CameraPass& pass);
  void UseMeshProgram(Texture* texture, Shading shading);
  // Both sprite programs get the pass's uniforms; each batch takes the one for its texture.
  void SetSpriteUniforms(const Mat4& viewProjection, float grey);
  void UseSpriteProgram(Texture* texture);
  void DrawInstances(Mesh& mesh, const InstanceData* instances, std::size_t count);
  void DrawQuads(const CameraPass& pass);
  void DrawUi(const UiDrawList& ui, int width, int height);
  void BindTarget(RenderTexture* target);
  void UploadMesh(Mesh& mesh);
  void BindTexture(Texture* texture);
  void Upload(Texture& texture);
  void UploadAwaitingTextures();
  void DeleteReleased();
  void EnsureQuadIndices(std::size_t quads);

  std::string shaderDir_;
  Program mesh_, texturedMesh_, sprite_, alphaSprite_;
  std::map<std::string, Program> warmedUp_;
  unsigned instanceBuffer_ = 0;
  unsigned quadVao_ = 0, quadVertexBuffer_ = 0, quadIndexBuffer_ = 0;
  std::size_t quadIndexCapacity_ = 0;
  unsigned uiVao_ = 0, uiVertexBuffer_ = 0, uiIndexBuffer_ = 0;
  std::shared_ptr<Texture> white_;
  std::vector<const MeshBatch*> drawingOrder_;
  std::vector<std::size_t> silhouetteOrder_;
  std::vector<InstanceData> instances_;
  int drawCalls_ = 0;
  std::size_t uploadedBytes_ = 0;
  unsigned contextId_ = 0;
  bool timing_ = false;
  double worldMs_ = 0, uiMs_ = 0;
};

}  // namespace engine
