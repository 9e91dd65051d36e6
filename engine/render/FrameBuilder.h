#pragma once
// Builds the frame on the CPU: for each camera by depth, asks every live renderer on a layer the
// camera sees to add its meshes (gathered into one batch per mesh, texture and shading) and its
// quads. Needs no GL, so it is what the benchmark times and what tests inspect.
#include <unordered_map>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/RenderFrame.h"

namespace engine {

class Camera;
class Mesh;

class FrameBuilder {
 public:
  const RenderFrame& Build(int screenWidth, int screenHeight);
  const RenderFrame& frame() const { return frame_; }

  // --- for renderers, during Collect ---------------------------------------------------------
  const Camera& camera() const { return *camera_; }
  Vec3 cameraPosition() const { return cameraPosition_; }
  // Billboard axes: the camera's right and up in world space.
  Vec3 cameraRight() const { return cameraRight_; }
  Vec3 cameraUp() const { return cameraUp_; }
  void AddMesh(Mesh& mesh, const Material& material, const Mat4& model);
  // A quad of four corners in order (bottom-left, top-left, top-right, bottom-right).
  void AddQuad(Texture* texture, const QuadVertex (&corners)[4]);
  // A flat band from a to b turned towards the camera, its width and colour varying along it.
  void AddSegment(const Vec3& a, const Vec3& b, float widthA, float widthB, const Vec4& colorA,
                  const Vec4& colorB);
  // A square facing the camera.
  void AddBillboard(Texture* texture, const Vec3& centre, float size, const Vec4& color);

 private:
  struct BatchKey {
    Mesh* mesh;
    Texture* texture;
    Shading shading;
    bool operator==(const BatchKey&) const = default;
  };
  struct BatchKeyHash {
    std::size_t operator()(const BatchKey& k) const;
  };
  void BuildPass(Camera& camera, CameraPass& pass,
                 std::unordered_map<BatchKey, std::uint32_t, BatchKeyHash>& batchIndex);

  RenderFrame frame_;
  std::vector<std::unordered_map<BatchKey, std::uint32_t, BatchKeyHash>> batchIndices_;
  std::vector<Camera*> cameras_;
  Camera* camera_ = nullptr;
  CameraPass* pass_ = nullptr;
  std::unordered_map<BatchKey, std::uint32_t, BatchKeyHash>* batchIndex_ = nullptr;
  Vec3 cameraPosition_{0}, cameraRight_{1, 0, 0}, cameraUp_{0, 1, 0};
  float silhouetteAlpha_ = 0;  // of the renderer collecting now
};

}  // namespace engine
