#pragma once
// Small arithmetic and geometry helpers of the framework's toolbox.
#include "engine/core/Bounds.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {
class Camera;
class Renderer;
}  // namespace engine

class DMath {
 public:
  // n mod m in 0 ... m - 1 for positive m: the truncated remainder, plus m when negative.
  // m = 0 is a programming error (domain_error).
  static int Mod(int n, int m);
  // The floating remainder of n by m, plus m when negative.
  static float Mod(float n, float m);
  // Whether n is a multiple of m within p.
  static bool IsDivisible(float n, float m, float p);
  // Rotated by angle degrees about the axis into the screen: x turns towards y for positive
  // angles.
  static engine::Vec2 RotateVector(const engine::Vec2& vector, float angle);
  // Rotated by the Euler angles normalize(axis) * angle degrees.
  static engine::Vec3 RotateVector(const engine::Vec3& vector, float angle,
                                   const engine::Vec3& axis);

  // The object's renderer, or null when it has none or it is a particle system.
  static engine::Renderer* GetRenderer(const engine::GameObject& target);
  // The world box around the renderer's mesh vertices; the renderer's own box when it draws no
  // mesh or the mesh has no vertex.
  static engine::Bounds GetMeshBounds(const engine::Renderer& renderer);
  // The renderer's own world box: its mesh's local box turned into world space, or a zero box
  // at its position for a renderer without a mesh.
  static engine::Bounds GetRendererBounds(const engine::Renderer& renderer);
  // The object's box grown by the boxes of its active children, recursively (zero-size child
  // boxes are ignored; without a renderer of its own, the first child box replaces the zero box
  // at its position).
  static engine::Bounds GetBounds(const engine::GameObject& target, bool superAccurate);
  // The smallest side of target / the largest side of source (1 when that side is 0).
  static float GetFitScaleMultiplier(const engine::Bounds& source, const engine::Bounds& target);
  static engine::Vec3 GetFitScale(const engine::GameObject& source,
                                  const engine::GameObject& target);
  // Where source would stand with the centre of its box at targetPosition.
  static engine::Vec3 GetCenteredPosition(const engine::GameObject& source,
                                          const engine::Vec3& targetPosition);
  // The width and height a perspective camera sees at that depth.
  static engine::Vec2 GetPerspectiveViewSize(const engine::Camera& camera, float depth);
  // A world position as seen by worldCamera, placed in front of an orthographic uiCamera.
  static engine::Vec2 WorldToUi(const engine::Vec3& worldPosition,
                                const engine::Camera& worldCamera, const engine::Camera& uiCamera);
};
