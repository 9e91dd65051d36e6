/*
 * Computes a rippled copy of the rest vertices and writes it to the mesh, once for a static object
 * or at each physics step otherwise. Start must run first: it fills originalVertices and
 * deformingMesh, and without a mesh the ripple methods return at once. Deform picks the plain or
 * the effector variant; both use Displace for the height and Apply to upload the result.
 */
#include "game/RippleDeformer.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

ENGINE_REGISTER_COMPONENT(RippleDeformer)

using engine::Vec3;

void RippleDeformer::Reflect(engine::Fields<RippleDeformer>& f) {
  f.Add("DeformAxis", &RippleDeformer::DeformAxis)
      .Add("Frequency", &RippleDeformer::Frequency)
      .Add("Phaze", &RippleDeformer::Phaze)
      .Add("PeakMultiplier", &RippleDeformer::PeakMultiplier)
      .Add("AnimatePhaze", &RippleDeformer::AnimatePhaze)
      .Add("AnimationSpeed", &RippleDeformer::AnimationSpeed)
      .Add("OffsetA", &RippleDeformer::OffsetA)
      .Add("OffsetB", &RippleDeformer::OffsetB)
      .Add("isStatic", &RippleDeformer::isStatic)
      .Add("UseEffector", &RippleDeformer::UseEffector)
      .Add("Effector", &RippleDeformer::Effector)
      .Add("EffectorDistance", &RippleDeformer::EffectorDistance)
      .Add("InvertedEffector", &RippleDeformer::InvertedEffector)
      .Add("Refinecurve", &RippleDeformer::Refinecurve);
}

void RippleDeformer::Start() {
  auto* renderer = GetComponent<engine::MeshRenderer>();
  if (!renderer || !renderer->drawnMesh()) return;
  // Our own copy: the shared primitive meshes must not ripple everywhere at once.
  if (!renderer->mesh) {
    renderer->mesh = std::make_shared<engine::Mesh>(*renderer->drawnMesh());
  }
  deformingMesh = renderer->mesh;
  originalVertices = deformingMesh->vertices();
  displacedVertices.assign(originalVertices.size(), Vec3(0, 0, 0));
  if (isStatic) Deform();
}

bool RippleDeformer::Drawn() const {
  // A run that draws nothing (headless) would move the vertices for no one.
  auto* render = engine::Runtime::current().FindSystem<engine::RenderSystem>();
  return !render || render->rendering();
}

void RippleDeformer::FixedUpdate() {
  // Skipping the deformation does not stop the phase below, so the wave is at its current place
  // when drawing resumes.
  if (!isStatic && Drawn()) Deform();
  if (AnimatePhaze) animateRipple();
}

void RippleDeformer::animateRipple() {
  Phaze += engine::Time::fixedDeltaTime() * AnimationSpeed;
}

void RippleDeformer::Deform() {
  if (UseEffector) {
    RippleEffector();
  } else {
    Ripple();
  }
}

Vec3 RippleDeformer::Displace(const Vec3& v, float factor) const {
  const int up = static_cast<int>(DeformAxis);
  // X gives a = 1, b = 2; Y gives 0 and 2; Z gives 0 and 1.
  const int a = up == 0 ? 1 : 0;  // the two other axes, in order
  const int b = up == 2 ? 1 : 2;
  // The offsets put the ripple centre at (-OffsetA, -OffsetB) in local space. With the default
  // values and a vertex at (3, 0, 4), r is 5 and sin(2 * 5 + 1) is about -1, so the vertex sinks
  // by about one unit.
  const float r =
      std::sqrt((v[a] + OffsetA) * (v[a] + OffsetA) + (v[b] + OffsetB) * (v[b] + OffsetB));
  Vec3 moved = v;
  moved[up] += std::sin(Frequency * r + Phaze) * PeakMultiplier * factor;
  return moved;
}

void RippleDeformer::Ripple() {
  if (!deformingMesh) return;
  for (std::size_t i = 0; i < originalVertices.size(); ++i) {
    // Starts from the rest position each time; working on the displaced one would add up the waves
    // step after step.
    displacedVertices[i] = Displace(originalVertices[i], 1);
  }
  Apply();
}

void RippleDeformer::RippleEffector() {
  if (!deformingMesh) return;
  const engine::GameObject* effector = Effector.get();
  const Vec3 centre = effector ? effector->transform().position() : Vec3(0, 0, 0);
  // Keeps the divisions below from dividing by zero when the distance is zero or negative.
  const float reach = EffectorDistance > 0 ? EffectorDistance : 1e-6f;
  for (std::size_t i = 0; i < originalVertices.size(); ++i) {
    const Vec3& v = originalVertices[i];
    // The rest position is the default, so vertices outside the effect, or without an effector,
    // lie flat again.
    displacedVertices[i] = v;
    if (!effector) continue;
    // The effector's position is in world space, so the vertex is transformed before measuring.
    // The displacement itself stays local.
    const float d = glm::distance(transform().TransformPoint(v), centre);
    if (!InvertedEffector && d <= reach) {
      // With a reach of 3, a vertex at 1.5 reads the curve at 0.5. In the inverted case 4.5 also
      // reads it at 0.5, and beyond 6 the argument exceeds 1.
      displacedVertices[i] = Displace(v, Refinecurve.Evaluate(d / reach));
    } else if (InvertedEffector && d >= reach) {
      displacedVertices[i] = Displace(v, Refinecurve.Evaluate((d - reach) / reach));
    }
  }
  Apply();
}

void RippleDeformer::Apply() {
  deformingMesh->SetVertices(displacedVertices);
  // Normals depend on the new positions, so they are recalculated after the upload.
  deformingMesh->RecalculateNormals();
}
