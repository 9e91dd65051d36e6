/*
 * Wraps numbers, rotates vectors, measures objects in world space and relates positions to camera
 * views. GetBounds walks the object tree, boxes each renderer through GetMeshBounds or
 * GetRendererBounds and merges the results; GetFitScale and GetCenteredPosition build on it with
 * the accurate choice. These functions only return values, so the caller must apply a scale or
 * position itself. Boxes are computed anew on each call, at a cost that grows with the vertex
 * count.
 */
#include "utils/DMath.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

int DMath::Mod(int n, int m) {
  if (m == 0) throw std::domain_error("DMath::Mod by 0");
  // The % operator takes the sign of n, so -1 % 5 is -1 and becomes 4.
  int r = n % m;
  return r < 0 ? r + m : r;
}

float DMath::Mod(float n, float m) {
  // Unlike the int form, m = 0 does not throw: fmod gives NaN, which is returned.
  float r = std::fmod(n, m);
  return r < 0 ? r + m : r;
}

bool DMath::IsDivisible(float n, float m, float p) {
  float r = std::fmod(n, m);
  // The remainder of a near multiple may lie just below m instead of near 0: 5.9999 by 2 leaves
  // 1.9999, caught by r - m, and -5.9999 is caught by r + m. The comparison is strict, so p must
  // be above 0.
  return std::fabs(r) < p || std::fabs(r - m) < p || std::fabs(r + m) < p;
}

engine::Vec2 DMath::RotateVector(const engine::Vec2& vector, float angle) {
  float radians = glm::radians(angle);
  float c = std::cos(radians);
  float s = std::sin(radians);
  return {vector.x * c - vector.y * s, vector.x * s + vector.y * c};
}

engine::Vec3 DMath::RotateVector(const engine::Vec3& vector, float angle,
                                 const engine::Vec3& axis) {
  // The axis may have any length but 0: (0, 2, 0) with angle 90 gives the Euler angles (0, 90, 0).
  return engine::QuatFromEuler(glm::normalize(axis) * angle) * vector;
}

engine::Renderer* DMath::GetRenderer(const engine::GameObject& target) {
  auto* renderer = target.GetComponent<engine::Renderer>();
  return dynamic_cast<engine::ParticleSystem*>(renderer) ? nullptr : renderer;
}

namespace {
const engine::Mesh* MeshOf(const engine::Renderer& renderer) {
  const auto* meshRenderer = dynamic_cast<const engine::MeshRenderer*>(&renderer);
  return meshRenderer ? meshRenderer->drawnMesh().get() : nullptr;
}
bool ZeroSize(const engine::Bounds& box) {
  return box.size == engine::Vec3(0, 0, 0);
}
}  // namespace

engine::Bounds DMath::GetRendererBounds(const engine::Renderer& renderer) {
  const engine::Transform& t = renderer.transform();
  const engine::Mesh* mesh = MeshOf(renderer);
  if (!mesh || mesh->vertices().empty()) return {t.position(), {0, 0, 0}};
  // Starting from a real vertex keeps the local origin out of the box when the mesh lies away from
  // it.
  engine::Vec3 lo = mesh->vertices().front(), hi = lo;
  for (const engine::Vec3& v : mesh->vertices()) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  engine::Bounds box{t.TransformPoint(lo), {0, 0, 0}};
  // The three bits of corner choose the high or low side per axis: 5 (binary 101) is high x, low
  // y, high z. All eight are needed, since under rotation any of them can be outermost.
  for (int corner = 0; corner < 8; ++corner) {
    box.Encapsulate(t.TransformPoint(
        {corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z}));
  }
  return box;
}

engine::Bounds DMath::GetMeshBounds(const engine::Renderer& renderer) {
  const engine::Mesh* mesh = MeshOf(renderer);
  if (!mesh || mesh->vertices().empty()) return GetRendererBounds(renderer);
  const engine::Transform& t = renderer.transform();
  engine::Bounds box{t.TransformPoint(mesh->vertices().front()), {0, 0, 0}};
  // Transforming every vertex keeps the box tight for a rotated mesh, where the corners of the
  // local box may reach further out.
  for (const engine::Vec3& v : mesh->vertices()) box.Encapsulate(t.TransformPoint(v));
  return box;
}

engine::Bounds DMath::GetBounds(const engine::GameObject& target, bool superAccurate) {
  const engine::Renderer* renderer = GetRenderer(target);
  engine::Bounds box{target.transform().position(), {0, 0, 0}};
  if (renderer) {
    box = superAccurate && MeshOf(*renderer) ? GetMeshBounds(*renderer)
                                             : GetRendererBounds(*renderer);
  }
  // Tells a measured box from the placeholder at the object's position, which must not be merged
  // in when only children have a size.
  bool replaced = renderer != nullptr;
  for (const engine::Transform* child : target.transform().children()) {
    // An inactive child drops out with its whole subtree, but the target's own active flag is not
    // tested.
    if (!child->gameObject().activeSelf()) continue;
    const engine::Bounds childBox = GetBounds(child->gameObject(), superAccurate);
    if (ZeroSize(childBox)) continue;
    if (!replaced) {
      box = childBox;
      replaced = true;
    } else {
      box.Encapsulate(childBox);
    }
  }
  return box;
}

float DMath::GetFitScaleMultiplier(const engine::Bounds& source, const engine::Bounds& target) {
  const float smallest = std::min({target.size.x, target.size.y, target.size.z});
  const float largest = std::max({source.size.x, source.size.y, source.size.z});
  // Smallest over largest makes the source fit on each axis: target 4 x 2 x 6 and source 1 x 5 x 2
  // give 2 / 5 = 0.4, hence 0.4 x 2 x 0.8.
  return smallest / (largest == 0 ? 1 : largest);
}

engine::Vec3 DMath::GetFitScale(const engine::GameObject& source,
                                const engine::GameObject& target) {
  return source.transform().localScale() *
         GetFitScaleMultiplier(GetBounds(source, true), GetBounds(target, true));
}

engine::Vec3 DMath::GetCenteredPosition(const engine::GameObject& source,
                                        const engine::Vec3& targetPosition) {
  // Moves by the gap between box centre and target, which keeps the pivot's offset: pivot 0,
  // centre 1 and target 5 give 4.
  return source.transform().position() + (targetPosition - GetBounds(source, true).center);
}

engine::Vec2 DMath::GetPerspectiveViewSize(const engine::Camera& camera, float depth) {
  // A field of view of 90 degrees at depth 10 gives a height of 2 * 10 * tan(45) = 20.
  const float height = 2 * depth * std::tan(glm::radians(camera.fieldOfView) / 2);
  return {height * camera.aspect(), height};
}

engine::Vec2 DMath::WorldToUi(const engine::Vec3& worldPosition, const engine::Camera& worldCamera,
                              const engine::Camera& uiCamera) {
  const engine::Vec3 screen = worldCamera.WorldToScreenPoint(worldPosition);
  // The minimum of 1 avoids dividing by 0 for a camera without pixels.
  const float width = static_cast<float>(std::max(worldCamera.pixelWidth(), 1));
  const float height = static_cast<float>(std::max(worldCamera.pixelHeight(), 1));
  const engine::Vec2 v{screen.x / width, screen.y / height};
  const engine::Vec3 ui = uiCamera.transform().position();
  const float h = uiCamera.orthographicSize;
  // v runs from 0 to 1 across the view with 0.5 at its centre, and h is half the view's height.
  // With h = 5 and aspect 2, v.x = 1 lands 10 units right of the camera. The UI camera's rotation
  // is not considered.
  return {ui.x + uiCamera.aspect() * (v.x - 0.5f) * 2 * h, ui.y + (v.y - 0.5f) * 2 * h};
}
