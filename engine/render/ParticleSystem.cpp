/*
 * Emits, moves and ages particles on the CPU and hands the live ones to the frame as billboards.
 * Each Update runs Simulate, which first emits what the rate owes, then applies gravity, the
 * external force and the registered force fields, and finally drops expired particles. Force
 * fields reach the systems only through RenderRegistry, which they join and leave as they are
 * enabled and disabled.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/FieldCodec.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

// The texture is not listed, so it stays null, and SoftDot is used, unless code sets it.
void ParticleSystem::Reflect(Fields<ParticleSystem>& f) {
  f.Add("emissionRate", &ParticleSystem::emissionRate)
      .Add("maxParticles", &ParticleSystem::maxParticles)
      .Add("startLifetime", &ParticleSystem::startLifetime)
      .Add("startSpeed", &ParticleSystem::startSpeed)
      .Add("startSize", &ParticleSystem::startSize)
      .Add("startColor", &ParticleSystem::startColor)
      .Add("endColor", &ParticleSystem::endColor)
      .Add("gravityModifier", &ParticleSystem::gravityModifier)
      .Add("shapeRadius", &ParticleSystem::shapeRadius)
      .Add("externalForce", &ParticleSystem::externalForce)
      .Add("forceFieldMultiplier", &ParticleSystem::forceFieldMultiplier)
      .Add("playOnAwake", &ParticleSystem::playOnAwake)
      .Add("looping", &ParticleSystem::looping)
      .Add("duration", &ParticleSystem::duration)
      .Add("seed", &ParticleSystem::seed);
}
ENGINE_REGISTER_COMPONENT(ParticleSystem)

void ParticleForceField::Reflect(Fields<ParticleForceField>& f) {
  f.Add("strength", &ParticleForceField::strength).Add("radius", &ParticleForceField::radius);
}
ENGINE_REGISTER_COMPONENT(ParticleForceField)

namespace {

TexturePtr SoftDot() {
  static TexturePtr dot = [] {
    constexpr int kSize = 32;
    return std::make_shared<Texture>(kSize, kSize, [](std::vector<std::uint8_t>& px) {
      std::size_t i = 0;
      for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x, i += 4) {
          float dx = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1;
          float dy = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
          // Opacity falls linearly from the centre to zero at the inscribed circle; the clamp
          // keeps the corners, which lie beyond it, at zero.
          float a = std::clamp(1 - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
          px[i] = px[i + 1] = px[i + 2] = 255;
          px[i + 3] = static_cast<std::uint8_t>(a * 255);
        }
      }
      return true;
    });
  }();
  return dot;
}

}  // namespace

void ParticleSystem::Start() {
  // Seeded once here and not in Play, so a replay continues the random sequence.
  random_.seed(seed);
  if (playOnAwake) Play();
}

void ParticleSystem::Play() {
  // Restarts the clock and the emission debt but keeps the particles still alive.
  playing_ = true;
  playTime_ = 0;
  emitDebt_ = 0;
}

void ParticleSystem::Stop() {
  playing_ = false;
}
void ParticleSystem::Clear() {
  particles_.clear();
}

void ParticleSystem::Emit(int count) {
  std::uniform_real_distribution<float> unit(-1, 1);
  Vec3 origin = transform().position();
  // Births beyond maxParticles are dropped, not postponed.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    Vec3 dir(unit(random_), unit(random_), unit(random_));
    float len = glm::length(dir);
    dir = len > 1e-4f ? dir / len : Vec3(0, 1, 0);
    // The offset and the velocity share one direction, so particles fly straight away from the
    // origin. That origin is added only at birth; moving the object later does not drag them
    // along.
    particles_.push_back({origin + dir * (shapeRadius * std::abs(unit(random_))), dir * startSpeed,
                          0, startLifetime});
  }
}

void ParticleSystem::Simulate(float dt) {
  if (playing_) {
    playTime_ += dt;
    emitDebt_ += emissionRate * dt;
    // Only whole particles are born and the fraction is carried over. At 10 per second and steps
    // of 0.25 s, the first step owes 2.5 and emits 2, the next owes 3 and emits 3.
    auto whole = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(whole);
    Emit(whole);
    // Checked after emitting, so the step that reaches the duration still gives birth.
    if (!looping && playTime_ >= duration) playing_ = false;
  }
  const auto& fields = RenderRegistry::forceFields().items();
  const Vec3 constant = externalForce + Vec3(0, -9.81f * gravityModifier, 0);
  for (Particle& p : particles_) {
    Vec3 a = constant;
    for (const ParticleForceField* field : fields) {
      a += field->AccelerationAt(p.position) * forceFieldMultiplier;
    }
    // Velocity is updated before position, so the move already uses the new speed. Particles born
    // in this step also move and age by the full dt.
    p.velocity += a * dt;
    p.position += p.velocity * dt;
    p.age += dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSystem::Update() {
  Simulate(Time::deltaTime());
}

void ParticleSystem::Collect(FrameBuilder& frame) {
  Texture* tex = texture ? texture.get() : SoftDot().get();
  for (const Particle& p : particles_) {
    // A particle with no lifetime can be here when Emit was called after Simulate; it takes the
    // end colour instead of dividing by zero.
    float t = p.lifetime > 0 ? p.age / p.lifetime : 1;
    frame.AddBillboard(tex, p.position, startSize, Color::Lerp(startColor, endColor, t).ToVec4());
  }
}

// Covers a field destroyed while still listed, which would leave a dangling pointer; Remove does
// nothing if it has already left.
ParticleForceField::~ParticleForceField() {
  RenderRegistry::forceFields().Remove(registryIndex_);
}
void ParticleForceField::OnEnable() {
  RenderRegistry::forceFields().Add(this, registryIndex_);
}
void ParticleForceField::OnDisable() {
  RenderRegistry::forceFields().Remove(registryIndex_);
}

Vec3 ParticleForceField::AccelerationAt(const Vec3& point) const {
  Vec3 toCentre = transform().position() - point;
  float d = glm::length(toCentre);
  // At the centre there is no direction to pull in. A zero radius also returns here, before the
  // division by it.
  if (d >= radius || d < 1e-5f) return Vec3(0);
  // Fades linearly to the rim: strength 5 and radius 3 give 2.5 at a distance of 1.5.
  return toCentre / d * (strength * (1 - d / radius));
}

}  // namespace engine
