/*
 * Builds a jointed figure from primitive meshes, and the animation clips that move it. Wave and
 * Poly make the curves, MakeController gathers the clips by name, and Controller makes that set
 * once and registers it for assets as "Stickman". Build creates a pivot object per joint with the
 * visible mesh as a separate child, then adds an Animator that finds the pivots by path. The path
 * constants and the names given in Build must therefore stay the same.
 */
#include "engine/anim/StickmanRig.h"

#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace engine {
namespace {

constexpr float kHipHeight = 0.8f;
constexpr float kTau = 2 * std::numbers::pi_v<float>;

// offset + amplitude * sin(2π (t / length · cycles + phase)), as a smooth looping curve.
AnimationCurve Wave(float length, float offset, float amplitude, float phase = 0,
                    float cycles = 1) {
  constexpr int kKeys = 12;
  std::vector<CurveKey> keys;
  float w = kTau * cycles / length;
  for (int i = 0; i <= kKeys; ++i) {
    float t = length * static_cast<float>(i) / kKeys;
    // The slope is the derivative of the value at the same angle, which keeps the curve smooth
    // through its keys. Wave(0.7f, 0, 40) has its key 3 at t = 0.175, a quarter turn, with value
    // 40 and slope 0. With a whole number of cycles the last key repeats the first, so the loop
    // has no jump.
    float a = w * t + kTau * phase;
    float slope = amplitude * w * std::cos(a);
    keys.push_back({t, offset + amplitude * std::sin(a), slope, slope});
  }
  return AnimationCurve(std::move(keys));
}

// Straight segments through (time, value) points.
AnimationCurve Poly(std::vector<std::pair<float, float>> points) {
  std::vector<CurveKey> keys;
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Times must strictly increase, since equal ones divide by zero. The middle point of {0, 0},
    // {0.6, 85}, {0.8, 80} gets about 141.7 in and -25 out, which makes a corner there.
    auto slope = [&](std::size_t a, std::size_t b) {
      return (points[b].second - points[a].second) / (points[b].first - points[a].first);
    };
    float in = i > 0 ? slope(i - 1, i) : 0;
    float out = i + 1 < points.size() ? slope(i, i + 1) : 0;
    keys.push_back({points[i].first, points[i].second, in, out});
  }
  return AnimationCurve(std::move(keys));
}

AnimationTrack Track(const char* path, AnimChannel channel, AnimationCurve curve) {
  return {path, channel, std::move(curve)};
}

std::shared_ptr<AnimationClip> Clip(const char* name, float length, bool loop,
                                    std::vector<AnimationTrack> tracks,
                                    std::vector<AnimationEvent> events = {}) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->length = length;
  clip->loop = loop;
  clip->tracks = std::move(tracks);
  clip->events = std::move(events);
  return clip;
}

using C = AnimChannel;
constexpr const char* kHips = "Hips";
constexpr const char* kArmL = "Hips/Arm.L";
constexpr const char* kArmR = "Hips/Arm.R";
constexpr const char* kLegL = "Hips/Leg.L";
constexpr const char* kLegR = "Hips/Leg.R";

std::vector<AnimationEvent> Swing(float start, float end) {
  return {{start, "StartSwordHit"}, {end, "EndSwordHit"}};
}

AnimatorControllerPtr MakeController() {
  auto c = std::make_shared<AnimatorController>();
  // The clip's own name is the state's key, so a repeated name would replace the earlier clip.
  auto add = [&](std::shared_ptr<AnimationClip> clip) { c->states[clip->name] = {clip, 1}; };
  const float run = 0.7f;
  // Opposite amplitudes put the legs half a lap apart, and each arm against the leg on its side.
  // The hips bob twice per lap between 0.80 and 0.86, starting at the top; a wave of amplitude 0
  // is just a constant 10 degree lean.
  add(Clip("Slow Run", run, true,
           {Track(kLegL, C::EulerX, Wave(run, 0, 40)), Track(kLegR, C::EulerX, Wave(run, 0, -40)),
            Track(kArmL, C::EulerX, Wave(run, 0, -35)), Track(kArmR, C::EulerX, Wave(run, 0, 35)),
            Track(kHips, C::PositionY, Wave(run, kHipHeight + 0.03f, 0.03f, 0.25f, 2)),
            Track(kHips, C::EulerX, Wave(run, 10, 0))}));
  add(Clip("Idle", 2, true,
           {Track(kHips, C::PositionY, Wave(2, kHipHeight - 0.01f, 0.01f)),
            Track(kArmL, C::EulerZ, Wave(2, -8, 2)), Track(kArmR, C::EulerZ, Wave(2, 8, -2))}));
  // Phase 0.75 starts the sine at its lowest, so the hips leave from 0.80 and reach 0.96 halfway
  // through the lap.
  add(Clip(
      "Victory", 0.8f, true,
      {Track(kArmL, C::EulerZ, Wave(0.8f, -150, 15)), Track(kArmR, C::EulerZ, Wave(0.8f, 150, -15)),
       Track(kHips, C::PositionY, Wave(0.8f, kHipHeight + 0.08f, 0.08f, 0.75f))}));
  // The one clip here that does not loop: the fall overshoots to 85 degrees, settles at 80, and
  // the Animator holds that pose.
  add(Clip("Death", 0.8f, false,
           {Track(kHips, C::EulerX, Poly({{0, 0}, {0.6f, 85}, {0.8f, 80}})),
            Track(kHips, C::PositionY, Poly({{0, kHipHeight}, {0.6f, 0.15f}})),
            Track(kArmL, C::EulerZ, Poly({{0, 0}, {0.6f, -70}})),
            Track(kArmR, C::EulerZ, Poly({{0, 0}, {0.6f, 70}}))}));
  add(Clip("Taunt Battlecry", 1.2f, true,
           {Track(kArmR, C::EulerX, Wave(1.2f, -165, 10, 0, 3)),
            Track(kArmL, C::EulerX, Wave(1.2f, -165, -10, 0, 3)),
            Track(kHips, C::EulerX, Wave(1.2f, -10, 3))}));
  add(Clip("Fight Hand", 0.6f, true,
           {Track(kArmR, C::EulerX, Poly({{0, -20}, {0.2f, -90}, {0.35f, -90}, {0.6f, -20}})),
            Track(kArmL, C::EulerX, Wave(0.6f, -60, 10))}));
  // Overhead chop.
  add(Clip("Fight Sword", 0.8f, true,
           {Track(kArmR, C::EulerX, Poly({{0, -30}, {0.25f, -160}, {0.5f, -20}, {0.8f, -30}})),
            Track(kHips, C::EulerX, Poly({{0, 0}, {0.25f, -5}, {0.5f, 12}, {0.8f, 0}}))},
           Swing(0.25f, 0.55f)));
  // Sweep from the right to the left.
  add(Clip("Fight Sword2", 0.8f, true,
           {Track(kArmR, C::EulerX, Wave(0.8f, -80, 0)),
            Track(kArmR, C::EulerY, Poly({{0, 60}, {0.3f, 70}, {0.55f, -60}, {0.8f, 60}})),
            Track(kHips, C::EulerY, Poly({{0, 20}, {0.3f, 25}, {0.55f, -25}, {0.8f, 20}}))},
           Swing(0.3f, 0.55f)));
  // Thrust.
  add(Clip("Fight Sword3", 0.7f, true,
           {Track(kArmR, C::EulerX, Poly({{0, -40}, {0.25f, -60}, {0.4f, -90}, {0.7f, -40}})),
            Track(kHips, C::PositionZ, Poly({{0, 0}, {0.25f, -0.05f}, {0.4f, 0.15f}, {0.7f, 0}}))},
           Swing(0.25f, 0.45f)));
  c->defaultState = "Idle";
  return c;
}

// Scene and layer come from the parent; the position is set after parenting because it is local to
// it.
GameObject* Part(const char* name, Transform& parent, Vec3 position) {
  GameObject* o = GameObject::Create(name, parent.gameObject().scene());
  o->setLayer(parent.gameObject().layer());
  o->transform().SetParent(&parent, false);
  o->transform().setLocalPosition(position);
  return o;
}

// The scale goes on a child of its own, so it does not stretch whatever else hangs from the pivot.
void Shape(Transform& parent, PrimitiveMesh primitive, Vec3 position, Vec3 scale,
           const Color& color) {
  GameObject* o = Part("Mesh", parent, position);
  o->transform().setLocalScale(scale);
  auto* r = o->AddComponent<MeshRenderer>();
  r->primitive = primitive;
  r->material.color = color;
}

}  // namespace

const AnimatorControllerPtr& StickmanRig::Controller() {
  static const AnimatorControllerPtr controller = [] {
    AnimatorControllerPtr made = MakeController();
    AnimatorControllers::Register("Stickman", made);
    return made;
  }();
  return controller;
}

// Assets name the stickman's controller from the start.
[[maybe_unused]] static const bool kStickmanControllerNamed = (StickmanRig::Controller(), true);

Animator* StickmanRig::Build(GameObject& root, const StickmanLook& look) {
  // Limbs thick enough to read at phone size from the game's camera height; the level tool's
  // figures use the same measures.
  Transform& hips = Part("Hips", root.transform(), {0, kHipHeight, 0})->transform();
  Shape(hips, PrimitiveMesh::Capsule, {0, 0.38f, 0}, {0.3f, 0.32f, 0.3f}, look.color);
  Part("Head", hips, {0, 0.92f, 0});
  Shape(*hips.Find("Head"), PrimitiveMesh::Sphere, {0, 0, 0}, Vec3(0.42f), look.color);
  // The pivot sits at the shoulder and the mesh is centred below it, so turning the pivot swings
  // the arm from its top end.
  for (auto [name, x] : {std::pair{"Arm.L", -0.19f}, std::pair{"Arm.R", 0.19f}}) {
    Transform& arm = Part(name, hips, {x, 0.62f, 0})->transform();
    Shape(arm, PrimitiveMesh::Capsule, {0, -0.25f, 0}, {0.15f, 0.25f, 0.15f}, look.color);
  }
  for (auto [name, x] : {std::pair{"Leg.L", -0.1f}, std::pair{"Leg.R", 0.1f}}) {
    Transform& leg = Part(name, hips, {x, 0.05f, 0})->transform();
    Shape(leg, PrimitiveMesh::Capsule, {0, -0.4f, 0}, {0.16f, 0.4f, 0.16f}, look.color);
  }
  if (look.sword) {
    Transform& sword = Part("Sword", *hips.Find("Arm.R"), {0, -0.5f, 0})->transform();
    Shape(sword, PrimitiveMesh::Box, {0, 0, 0.35f}, {0.04f, 0.07f, 0.75f}, look.swordColor);
  }
  // Comes after the limbs: Play binds the tracks at once, skips paths it can't find, and records
  // the current pose as rest.
  auto* animator = root.AddComponent<Animator>();
  animator->controller = Controller();
  animator->Play("Idle");
  return animator;
}

}  // namespace engine
