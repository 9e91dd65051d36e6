/*
 * Turns the registered cameras and renderers into a RenderFrame, one CameraPass per camera. Build
 * sorts the cameras and hands each to BuildPass, which sets the pass up and then calls Collect on
 * the renderers that camera sees. Collect adds geometry through the Add methods, which write to
 * the pass that pass_ and batchIndex_ point at, so they work only while a pass is being built.
 * Passes, batches and index maps outlive the frame to reuse their storage, and the next Build
 * overwrites the frame returned.
 */
#include "engine/render/FrameBuilder.h"

#include <algorithm>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/GreyscaleEffect.h"
#include "engine/render/Light.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Silhouette.h"

namespace engine {

// Mixes the same three fields that BatchKey's equality compares, so equal keys hash alike. A field
// added to the key should be added here too.
std::size_t FrameBuilder::BatchKeyHash::operator()(const BatchKey& k) const {
  std::size_t h = std::hash<const void*>()(k.mesh);
  h ^= std::hash<const void*>()(k.texture) + 0x9e3779b9 + (h << 6) + (h >> 2);
  return h ^ static_cast<std::size_t>(k.shading);
}

const RenderFrame& FrameBuilder::Build(int screenWidth, int screenHeight) {
  frame_.screenWidth = screenWidth;
  frame_.screenHeight = screenHeight;
  cameras_ = RenderRegistry::cameras().items();
  // Stable, so cameras of equal depth keep their registry order and do not swap from frame to
  // frame.
  std::stable_sort(cameras_.begin(), cameras_.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  // The lists grow but do not shrink: after three cameras, a frame with one still holds three
  // passes and passCount is 1, so readers must stop at passCount. Both grow together because map i
  // holds positions in the batches of pass i.
  if (frame_.passes.size() < cameras_.size()) {
    frame_.passes.resize(cameras_.size());
    batchIndices_.resize(cameras_.size());
  }
  frame_.passCount = cameras_.size();
  for (std::size_t i = 0; i < cameras_.size(); ++i) {
    BuildPass(*cameras_[i], frame_.passes[i], batchIndices_[i]);
  }
  camera_ = nullptr;
  pass_ = nullptr;
  return frame_;
}

void FrameBuilder::BuildPass(Camera& camera, CameraPass& pass,
                             std::unordered_map<BatchKey, std::uint32_t, BatchKeyHash>& index) {
  camera_ = &camera;
  pass_ = &pass;
  batchIndex_ = &index;
  pass.view = camera.viewMatrix();
  pass.projection = camera.projectionMatrix();
  pass.clear = camera.clearFlags;
  pass.clearColor = camera.backgroundColor;
  pass.target = camera.targetTexture.get();
  int w = camera.targetTexture ? camera.targetTexture->width : frame_.screenWidth;
  int h = camera.targetTexture ? camera.targetTexture->height : frame_.screenHeight;
  // The camera's rect is in fractions of the target: {0.5, 0, 0.5, 1} on 800 by 600 gives {400, 0,
  // 400, 600}.
  pass.viewport = {camera.rect.x * static_cast<float>(w), camera.rect.y * static_cast<float>(h),
                   camera.rect.z * static_cast<float>(w), camera.rect.w * static_cast<float>(h)};
  const auto* grey = camera.GetComponent<GreyscaleEffect>();
  pass.grey = grey && grey->isActiveAndEnabled() ? std::clamp(grey->factor, 0.0f, 1.0f) : 0.0f;

  Color ambient = RenderSettings::ambientLight();
  pass.ambient = {ambient.r, ambient.g, ambient.b};
  if (const Light* light = Light::main()) {
    pass.lightDirection = light->transform().forward();
    pass.lightColor = Vec3(light->color.r, light->color.g, light->color.b) * light->intensity;
  } else {
    pass.lightColor = Vec3(0);
  }

  Quat rotation = camera.transform().rotation();
  cameraPosition_ = camera.transform().position();
  cameraRight_ = rotation * Vec3(1, 0, 0);
  cameraUp_ = rotation * Vec3(0, 1, 0);

  // Only the instances go. The batches must stay where they are, because the index map still holds
  // their positions; one that gets nothing this time stays empty and has to be skipped when
  // drawing.
  for (MeshBatch& b : pass.meshBatches) b.instances.clear();
  pass.quadVertices.clear();
  pass.quadBatches.clear();
  pass.silhouettes.clear();
  const bool silhouettes = Silhouette::AnyEnabled();
  for (Renderer* r : RenderRegistry::renderers().items()) {
    if (!camera.Sees(r->gameObject()->layer())) continue;
    silhouetteAlpha_ = silhouettes ? Silhouette::AlphaFor(*r->gameObject()) : 0;
    r->Collect(*this);
  }
  silhouetteAlpha_ = 0;
}

void FrameBuilder::AddMesh(Mesh& mesh, const Material& material, const Mat4& model) {
  // A silhouette carries its own alpha, so it is listed singly, and the return keeps it out of the
  // ordinary batches.
  if (silhouetteAlpha_ > 0) {
    pass_->silhouettes.push_back({&mesh, material.texture.get(), material.shading,
                                  {model, material.color.ToVec4()}, silhouetteAlpha_});
    return;
  }
  BatchKey key{&mesh, material.texture.get(), material.shading};
  // The value offered is the position a new batch would take: with three batches a new key gets 3.
  // A known key keeps its old position.
  auto [it, added] =
      batchIndex_->try_emplace(key, static_cast<std::uint32_t>(pass_->meshBatches.size()));
  if (added) pass_->meshBatches.push_back({&mesh, key.texture, key.shading, {}});
  pass_->meshBatches[it->second].instances.push_back({model, material.color.ToVec4()});
}

void FrameBuilder::AddQuad(Texture* texture, const QuadVertex (&corners)[4]) {
  auto quadIndex = static_cast<std::uint32_t>(pass_->quadVertices.size() / 4);
  // Joins only the last batch, to keep the order of collection for blending: textures A, A, B, A
  // make three batches, not two.
  if (pass_->quadBatches.empty() || pass_->quadBatches.back().texture != texture) {
    pass_->quadBatches.push_back({texture, quadIndex, 0});
  }
  ++pass_->quadBatches.back().quadCount;
  pass_->quadVertices.insert(pass_->quadVertices.end(), std::begin(corners), std::end(corners));
}

void FrameBuilder::AddSegment(const Vec3& a, const Vec3& b, float widthA, float widthB,
                              const Vec4& colorA, const Vec4& colorB) {
  Vec3 along = b - a;
  // Square to both the band and the line from its middle to the camera, which turns the flat side
  // to the viewer. A band of no length gives zero here as well and is dropped below.
  Vec3 side = glm::cross(along, cameraPosition_ - (a + b) * 0.5f);
  float len = glm::length(side);
  if (len < 1e-8f) return;  // seen end-on: nothing to draw
  side /= len;
  Vec3 sa = side * (widthA * 0.5f), sb = side * (widthB * 0.5f);
  AddQuad(nullptr, {{a - sa, {0, 0}, colorA},
                    {b - sb, {1, 0}, colorB},
                    {b + sb, {1, 1}, colorB},
                    {a + sa, {0, 1}, colorA}});
}

void FrameBuilder::AddBillboard(Texture* texture, const Vec3& centre, float size,
                                const Vec4& color) {
  Vec3 r = cameraRight_ * (size * 0.5f), u = cameraUp_ * (size * 0.5f);
  AddQuad(texture, {{centre - r - u, {0, 1}, color},
                    {centre - r + u, {0, 0}, color},
                    {centre + r + u, {1, 0}, color},
                    {centre + r - u, {1, 1}, color}});
}

}  // namespace engine
