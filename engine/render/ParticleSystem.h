#pragma once
// A simple CPU particle system: particles born at a rate (or in bursts) inside a sphere, flying
// out at a speed, pulled by gravity, a constant external force and the force fields nearby,
// fading from start to end colour over their life; drawn as camera-facing squares.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

class ParticleSystem : public Renderer {
  ENGINE_COMPONENT(ParticleSystem)
 public:
  float emissionRate = 10;  // particles per second while playing
  int maxParticles = 200;
  float startLifetime = 1;
  float startSpeed = 2;
  float startSize = 0.2f;
  Color startColor = Color::White();
  Color endColor{1, 1, 1, 0};
  float gravityModifier = 0;    // times 9.81 m/s² downwards
  float shapeRadius = 0.1f;     // particles are born inside this sphere
  Vec3 externalForce{0, 0, 0};  // a constant acceleration, such as wind
  float forceFieldMultiplier = 1;
  bool playOnAwake = true;
  bool looping = true;
  float duration = 1;  // seconds of emission when not looping
  std::uint32_t seed = 1;
  TexturePtr texture;  // null: a soft round dot

  static void Reflect(Fields<ParticleSystem>& f);

  void Play();
  void Stop();  // stops emitting; live particles finish their life
  void Clear();
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }

  // Advances the particles by dt seconds (Update calls it with the frame time).
  void Simulate(float dt);
  void Update() override;
  void Start() override;
  void Collect(FrameBuilder& frame) override;

  struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age;
    float lifetime;
  };
  const std::vector<Particle>& particles() const { return particles_; }

 private:
  std::vector<Particle> particles_;
  std::minstd_rand random_{1};
  bool playing_ = false;
  float playTime_ = 0;
  float emitDebt_ = 0;
};

// An attractor (positive strength) or repeller (negative) that pulls the particles of every
// system within its radius, harder near its centre.
class ParticleForceField : public Component {
  ENGINE_COMPONENT(ParticleForceField)
 public:
  ~ParticleForceField() override;
  float strength = 5;  // m/s² at the centre
  float radius = 3;

  static void Reflect(Fields<ParticleForceField>& f);
  Vec3 AccelerationAt(const Vec3& point) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderRegistry;
  int registryIndex_ = -1;
};

}  // namespace engine
