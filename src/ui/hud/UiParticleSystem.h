#pragma once
// Particles drawn in UI space (gems and keys flying to their counters): each is a small image
// under this element, placed in its units (stretch it over the screen). A burst flies out freely,
// slowed by drag; once a particle is older than freeFlight, the attractor (when one is set and
// attracting is on) steers it towards itself. Runs on unscaled time, so bursts play while the game
// is slowed or paused.
#include <random>
#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiRect.h"

class UiParticleSystem : public engine::Component {
  ENGINE_COMPONENT(UiParticleSystem)
 public:
  struct Particle {
    engine::Vec2 position;  // this element's units
    engine::Vec2 velocity;
    float age = 0;
    float lifetime = 0;
  };

  std::string texturePath = "ui/art/icon_gem.png";
  float particleSize = 44;
  float startSpeed = 700;   // units per second, in a random direction
  float startLifetime = 4;  // seconds
  float drag = 4;           // share of the free-flight speed lost per second, exponentially
  float freeFlight = 0.35f;
  float homingSpeed = 1800;  // units per second towards the attractor
  float homingResponse = 7;  // how quickly the velocity turns to it
  int maxParticles = 300;
  engine::Ref<engine::UiRect> attractor;
  bool attracting = false;

  static void Reflect(engine::Fields<UiParticleSystem>& f);

  // Adds particles at a point in this element's units.
  void Emit(engine::Vec2 position, int count);
  void Clear();
  int liveParticles() const { return static_cast<int>(particles_.size()); }
  std::vector<Particle>& particles() { return particles_; }
  // A screen point (pixels) in this element's units.
  engine::Vec2 ToLocal(engine::Vec2 screen) const;
  // Where the attractor is, in this element's units.
  engine::Vec2 AttractorPosition() const;

  void Simulate(float dt);
  void Update() override;

 private:
  void Draw();
  engine::GameObject* Sprite(std::size_t index);

  std::vector<Particle> particles_;
  std::vector<engine::Ref<engine::GameObject>> sprites_;
  engine::TexturePtr texture_;
  std::minstd_rand random_{7};
};
