/*
 * Builds a fixed scene in code: camera and sun first, then ground, stickmen and effects, each made
 * of game objects with components attached. The builders keep no pointers to what they make, so
 * once BuildDemoScene returns, changes come from the components alone. DemoOrbit moves the spark
 * that carries the trail, and DemoUiBar refills the current UI draw list each frame.
 */
#include "DemoScene.h"

#include <cmath>
#include <string>

#include "engine/anim/StickmanRig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/UiDrawList.h"

namespace game {
namespace {

using namespace engine;

// Circles its object around a centre, for the trail.
class DemoOrbit : public Component {
  ENGINE_COMPONENT(DemoOrbit)
 public:
  Vec3 centre{0, 0.6f, 0};
  float radius = 1;
  void Update() override {
    // 2.5 radians per second is one turn in about 2.5 seconds. The angle comes from the total
    // time, not from added steps, so the speed does not depend on the frame rate.
    auto a = static_cast<float>(Time::time()) * 2.5f;
    transform().setPosition(centre + Vec3(std::cos(a), 0, std::sin(a)) * radius);
  }
};

// Publishes a UI bar under the safe area's top edge each frame, as the UI system would.
class DemoUiBar : public Component {
  ENGINE_COMPONENT(DemoUiBar)
 public:
  void LateUpdate() override {
    UiDrawList& ui = CurrentUiDrawList();
    ui.Clear();
    Rect safe = Screen::safeArea();
    // The safe area's y counts from the bottom edge and the bar's from the top. On a screen 1000
    // high with a safe area of y 50 and height 850, the inset above is 100 and the bar starts at
    // 112.
    float top = static_cast<float>(Screen::height()) - (safe.y + safe.height) + 12;
    float w = static_cast<float>(Screen::width());
    Vec4 color{0.08f, 0.08f, 0.12f, 0.7f};
    ui.vertices = {{{12, top}, {0, 0}, color},
                   {{w - 12, top}, {1, 0}, color},
                   {{w - 12, top + 40}, {1, 1}, color},
                   {{12, top + 40}, {0, 1}, color}};
    // Two triangles share the diagonal from corner 0 (top left) to corner 2 (bottom right). The 6
    // in the batch below has to match this index count.
    ui.indices = {0, 1, 2, 0, 2, 3};
    ui.batches = {{nullptr, {0, 0, 0, 0}, 0, 6}};
  }
};

// Returns the object so that a caller can change what the parameters leave out, as with the sea's
// shading and the roof's rotation.
GameObject* Box(const std::string& name, Vec3 position, Vec3 scale, Color color,
                PrimitiveMesh primitive = PrimitiveMesh::Box) {
  GameObject* o = GameObject::Create(name);
  o->transform().setPosition(position);
  o->transform().setLocalScale(scale);
  auto* r = o->AddComponent<MeshRenderer>();
  r->primitive = primitive;
  r->material.color = color;
  return o;
}

void BuildGround() {
  for (int z = -2; z < 9; ++z) {
    for (int x = -3; x <= 3; ++x) {
      // A negative odd sum has remainder -1, so the test is against 0: x = -3, z = -2 gives -5 % 2
      // = -1, a dark tile.
      bool light = (x + z) % 2 == 0;
      Color c = light ? Color{0.45f, 0.78f, 0.35f, 1} : Color{0.38f, 0.70f, 0.30f, 1};
      // Centred at -0.1 and 0.2 high, a tile has its top at y = 0, where the stickmen are placed.
      // A width of 0.98 on a grid of 1 leaves a 0.02 gap.
      Box("Tile", {static_cast<float>(x), -0.1f, static_cast<float>(z)}, {0.98f, 0.2f, 0.98f}, c);
    }
  }
  GameObject* sea =
      Box("Sea", {0, -0.35f, 4}, {4, 1, 4}, {0.15f, 0.45f, 0.85f, 1}, PrimitiveMesh::Plane);
  sea->GetComponent<MeshRenderer>()->material.shading = Shading::Flat;
  // A house with a roof.
  Box("House", {2, 0.6f, 6}, {1.4f, 1.2f, 1.4f}, {0.9f, 0.85f, 0.75f, 1});
  // Turned 45 degrees, the 1.1 square reaches about 0.78 up and down from its centre. Its peak is
  // near 2.23, and its lower corner sinks to 0.67, hidden in the house, whose top is at 1.2.
  GameObject* roof = Box("Roof", {2, 1.45f, 6}, {1.1f, 1.1f, 1.5f}, {0.8f, 0.25f, 0.2f, 1});
  roof->transform().setEulerAngles({0, 0, 45});
}

void BuildStickmen() {
  struct Figure {
    const char* state;
    Vec3 position;
    Color color;
    bool sword;
  };
  const Color blue{0.2f, 0.45f, 0.95f, 1}, red{0.9f, 0.2f, 0.2f, 1};
  const Figure figures[] = {
      {"Slow Run", {-1.5f, 0, 0.5f}, blue, false}, {"Idle", {0, 0, 0}, blue, false},
      {"Victory", {1.5f, 0, 0.5f}, blue, false},   {"Fight Sword", {-1, 0, 3}, red, true},
      {"Fight Hand", {0.6f, 0, 3.3f}, red, false}, {"Death", {-2, 0, 5.5f}, red, false},
  };
  for (const Figure& f : figures) {
    GameObject* man = GameObject::Create(std::string("Stickman ") + f.state);
    man->transform().setPosition(f.position);
    man->transform().setEulerAngles({0, 180, 0});  // facing the camera
    StickmanRig::Build(*man, {.color = f.color, .sword = f.sword})->Play(f.state);
  }
}

void BuildEffects() {
  GameObject* path = GameObject::Create("Path");
  auto* line = path->AddComponent<LineRenderer>();
  line->positions = {{-2.5f, 0.05f, -1}, {-1, 0.05f, 1.5f}, {1, 0.05f, 2}, {2, 0.05f, 5}};
  line->startWidth = line->endWidth = 0.12f;
  line->startColor = {1, 0.9f, 0.2f, 1};
  line->endColor = {1, 0.5f, 0.1f, 1};

  GameObject* spark = GameObject::Create("Spark");
  // The radius stays at its default of 1, so the spark circles between x = 1 and x = 3.
  spark->AddComponent<DemoOrbit>()->centre = {2, 0.6f, 1.5f};
  auto* trail = spark->AddComponent<TrailRenderer>();
  trail->startColor = {0.3f, 1, 1, 1};
  trail->endColor = {0.3f, 1, 1, 0};

  GameObject* fountain = GameObject::Create("Fountain");
  fountain->transform().setPosition({-2, 1.5f, 2});
  auto* particles = fountain->AddComponent<ParticleSystem>();
  particles->emissionRate = 60;
  particles->startColor = {1, 0.8f, 0.3f, 1};
  particles->endColor = {1, 0.3f, 0.1f, 0};
  GameObject* attractor = GameObject::Create("Attractor");
  attractor->transform().setPosition({-2, 0.5f, 2});
  attractor->AddComponent<ParticleForceField>()->strength = 8;

  GameObject* label = GameObject::Create("Label");
  label->transform().setPosition({0, 3.2f, 4});
  label->transform().setEulerAngles({35, 0, 0});  // square to the camera's view
  auto* text = label->AddComponent<TextMesh>();
  text->text = "Level 7";
  text->characterSize = 0.9f;
  text->color = {1, 1, 1, 1};

  GameObject::Create("UI Bar")->AddComponent<DemoUiBar>();
}

}  // namespace

void BuildDemoScene() {
  GameObject* cameraObject = GameObject::Create("Main Camera");
  cameraObject->setTag("MainCamera");
  // Looking 35 degrees down from 6.5 up, the middle of the view meets the ground about 9.3 ahead,
  // near z = 2.8, close to the centre of the tiles.
  cameraObject->transform().setPosition({0, 6.5f, -6.5f});
  cameraObject->transform().setEulerAngles({35, 0, 0});
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->fieldOfView = 55;
  camera->backgroundColor = {0.55f, 0.78f, 0.95f, 1};

  GameObject* sun = GameObject::Create("Directional Light");
  sun->transform().setEulerAngles({50, -30, 0});
  sun->AddComponent<Light>();

  BuildGround();
  BuildStickmen();
  BuildEffects();
}

}  // namespace game
