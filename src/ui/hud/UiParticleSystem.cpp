/*
 * Simulates a burst of moving points and shows each one as a pooled child image. Emit only appends
 * to particles_; the per-frame Update then advances them in Simulate and lets Draw copy their
 * positions onto the images. The two lists are tied by index alone: image i shows whichever
 * particle is at i in this frame. Erasing a particle therefore shifts later ones onto other
 * images, which does not show as long as the images look alike.
 */
#include "ui/hud/UiParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

ENGINE_REGISTER_COMPONENT(UiParticleSystem)

void UiParticleSystem::Reflect(engine::Fields<UiParticleSystem>& f) {
  f.Add("texturePath", &UiParticleSystem::texturePath)
      .Add("particleSize", &UiParticleSystem::particleSize)
      .Add("startSpeed", &UiParticleSystem::startSpeed)
      .Add("startLifetime", &UiParticleSystem::startLifetime)
      .Add("drag", &UiParticleSystem::drag)
      .Add("freeFlight", &UiParticleSystem::freeFlight)
      .Add("homingSpeed", &UiParticleSystem::homingSpeed)
      .Add("homingResponse", &UiParticleSystem::homingResponse)
      .Add("maxParticles", &UiParticleSystem::maxParticles)
      .Add("attractor", &UiParticleSystem::attractor);
}

void UiParticleSystem::Emit(engine::Vec2 position, int count) {
  std::uniform_real_distribution<float> angle(0, 2 * std::numbers::pi_v<float>);
  // With startSpeed at 700 the launch speeds spread from 280 to 700 units per second, so a burst
  // fills a disc instead of a ring.
  std::uniform_real_distribution<float> speed(0.4f, 1.0f);
  // The cap is tested before each particle, so a burst can be cut short: with 290 live, a limit of
  // 300 and a count of 20, ten are added.
  for (int i = 0; i < count && liveParticles() < maxParticles; ++i) {
    float a = angle(random_);
    float v = startSpeed * speed(random_);
    particles_.push_back({position, {std::cos(a) * v, std::sin(a) * v}, 0, startLifetime});
  }
}

void UiParticleSystem::Clear() {
  particles_.clear();
  Draw();
}

engine::Vec2 UiParticleSystem::ToLocal(engine::Vec2 screen) const {
  auto* rect = GetComponent<engine::UiRect>();
  return rect ? rect->ScreenToLocal(screen) : screen;
}

engine::Vec2 UiParticleSystem::AttractorPosition() const {
  engine::UiRect* target = attractor.get();
  return target ? ToLocal(target->LocalToScreen({0, 0})) : engine::Vec2(0, 0);
}

void UiParticleSystem::Simulate(float dt) {
  // Removal comes before ageing, so a particle that reaches its lifetime in this step is still
  // drawn once and goes in the next.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  bool homing = attracting && attractor;
  engine::Vec2 target = homing ? AttractorPosition() : engine::Vec2(0, 0);
  // Exponential decay gives the same slowdown at any frame rate: with drag 4, two steps of 0.05 s
  // multiply to the same 0.67 as one step of 0.1 s.
  float slow = std::exp(-drag * dt);
  // Capped at 1 so that a long frame lands on the wanted velocity and does not overshoot it; a
  // response of 7 reaches the cap at about 0.14 s.
  float turn = std::min(1.0f, homingResponse * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    engine::Vec2 toTarget = target - p.position;
    // The length test keeps normalize away from a zero vector when a particle sits on the target.
    if (homing && p.age > freeFlight && glm::length(toTarget) > 1e-3f) {
      p.velocity += (glm::normalize(toTarget) * homingSpeed - p.velocity) * turn;
    } else {
      p.velocity *= slow;
    }
    p.position += p.velocity * dt;
  }
}

void UiParticleSystem::Update() {
  Simulate(engine::Time::unscaledDeltaTime());
  Draw();
}

void UiParticleSystem::Draw() {
  for (std::size_t i = 0; i < particles_.size(); ++i) {
    engine::GameObject* sprite = Sprite(i);
    if (!sprite->activeSelf()) sprite->SetActive(true);
    sprite->GetComponent<engine::UiRect>()->anchoredPosition = particles_[i].position;
  }
  for (std::size_t i = particles_.size(); i < sprites_.size(); ++i) {
    if (sprites_[i] && sprites_[i]->activeSelf()) sprites_[i]->SetActive(false);
  }
}

// The images are made as they are first needed and kept for later bursts.
engine::GameObject* UiParticleSystem::Sprite(std::size_t index) {
  // Appends images until the index exists, and also refills a slot whose object is gone.
  while (sprites_.size() <= index || !sprites_[index]) {
    if (!texture_) texture_ = engine::sprites::LoadTexture(texturePath);
    auto* object = engine::GameObject::Create("Particle", gameObject()->scene());
    object->setLayer(gameObject()->layer());
    object->transform().SetParent(&transform(), false);
    auto* rect = object->AddComponent<engine::UiRect>();
    rect->sizeDelta = {particleSize, particleSize};
    auto* image = object->AddComponent<engine::Image>();
    image->raycastTarget = false;
    image->SetSprite(engine::Sprite{.texture = texture_});
    if (sprites_.size() <= index) {
      sprites_.emplace_back(object);
    } else {
      sprites_[index] = object;
    }
  }
  return sprites_[index].get();
}
