#pragma once
// A camera: perspective or orthographic projection, clipping planes, background, the render
// layers it sees (a bit per layer index) and its place in the drawing order (lower depth first).
// Looking down its object's +Z with +Y up.
#include <memory>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderTexture.h"

namespace engine {

// The layers the engine itself uses.
constexpr int kLayerDefault = 0;
constexpr int kLayerUI = 5;
constexpr int LayerBit(int layer) {
  return 1 << layer;
}

class Camera : public Component {
  ENGINE_COMPONENT(Camera)
 public:
  ~Camera() override;

  bool orthographic = false;
  float fieldOfView = 60;      // vertical, degrees
  float orthographicSize = 5;  // half the view's height in world units
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  ClearFlags clearFlags = ClearFlags::SolidColor;
  int cullingMask = -1;  // every layer
  float depth = 0;
  Vec4 rect{0, 0, 1, 1};           // viewport as fractions of the target: x, y, width, height
  RenderTexturePtr targetTexture;  // null: the screen

  static void Reflect(Fields<Camera>& f);

  // The enabled camera tagged "MainCamera", or null.
  static Camera* main();

  Mat4 viewMatrix() const;
  Mat4 projectionMatrix() const;  // for the current target's aspect
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;
  // Pixels from the bottom-left of the target; z is the distance in front of the camera.
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  // The world point at a distance of screen.z in front of the camera.
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  bool Sees(int layer) const { return (cullingMask & LayerBit(layer)) != 0; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderRegistry;
  int registryIndex_ = -1;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ClearFlags, {"SolidColor", engine::ClearFlags::SolidColor},
                  {"DepthOnly", engine::ClearFlags::DepthOnly},
                  {"Nothing", engine::ClearFlags::Nothing})
