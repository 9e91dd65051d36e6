#pragma once
// Circular ripples on its object's mesh (the sea's surface): each vertex rises by
// sin(Frequency * r + Phaze) * PeakMultiplier, r being its distance from the ripple centre across
// the deform axis. With an effector the ripples show only near it (or, inverted, only away from
// it), faded by Refinecurve. The mesh is the object's own copy, taken before the first frame.
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/render/Mesh.h"
#include "game/GameplayTypes.h"

class RippleDeformer : public engine::Component {
  ENGINE_COMPONENT(RippleDeformer)
 public:
  enum class Axis : int { X = 0, Y = 1, Z = 2 };

  Axis DeformAxis = Axis::Y;
  float Frequency = 2;
  float Phaze = 1;
  float PeakMultiplier = 1;
  bool AnimatePhaze = false;
  float AnimationSpeed = 10;
  float OffsetA = 0;
  float OffsetB = 0;
  bool isStatic = false;
  bool UseEffector = false;
  ObjectRef Effector;
  float EffectorDistance = 3;
  bool InvertedEffector = false;
  engine::AnimationCurve Refinecurve = engine::AnimationCurve::Linear(0, 1, 1, 0);

  engine::MeshPtr deformingMesh;
  std::vector<engine::Vec3> originalVertices;
  std::vector<engine::Vec3> displacedVertices;

  static void Reflect(engine::Fields<RippleDeformer>& f);
  void Start() override;
  void FixedUpdate() override;

  void Ripple();
  void RippleEffector();
  void animateRipple();

 private:
  // The vertex with the ripple's height scaled by factor.
  engine::Vec3 Displace(const engine::Vec3& v, float factor) const;
  void Apply();
  void Deform();
  bool Drawn() const;
};

ENGINE_ENUM_NAMES(RippleDeformer::Axis, {"X", RippleDeformer::Axis::X},
                  {"Y", RippleDeformer::Axis::Y}, {"Z", RippleDeformer::Axis::Z})
