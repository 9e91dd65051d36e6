// Gem bursts from the shipped effects template: the pool of systems, the rate particles leave
// at, and one GemParticleAbsorbed per gem that reaches the counter.
#include "ui/hud/InventoryEffectsManager.h"

#include <gtest/gtest.h>

#include "core/EventManager.h"
#include "core/events/CoreEvents.h"
#include "core/events/UiEvents.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/ui/UiFixture.h"

namespace {

// Short frames, so that each 0.03 s wait ends close to its time.
constexpr float kFrame = 0.005f;

class InventoryEffectsTest : public testing_support::UiTest {
 protected:
  InventoryEffectsTest() {
    bus = engine::GameObject::Create("Events")->AddComponent<EventManager>();
    bus->AddListener<Events::UI::GemParticleAbsorbed>(bus, [this] { ++absorbed; });
    engine::GameObject* canvas = Root();
    engine::Template effectsTemplate = engine::Assets::LoadTemplate("ui/hud/InventoryEffects");
    effects = engine::Instantiate(effectsTemplate, &canvas->transform())
                  ->GetComponent<InventoryEffectsManager>();
    Step(1, kFrame);
  }
  void Seconds(float seconds) { Step(static_cast<int>(seconds / kFrame + 0.5f), kFrame); }
  // Particles emitted so far by every gem system: those still flying and those absorbed.
  int Emitted() const {
    int live = 0;
    for (const auto& system : effects->gemParticleSystems) live += system->liveParticles();
    return live + absorbed;
  }
  int BusySystems() const {
    return effects->poolSize() - static_cast<int>(effects->availableGemEffects.size());
  }

  EventManager* bus = nullptr;
  InventoryEffectsManager* effects = nullptr;
  int absorbed = 0;
};

// Bursts start low on the screen, far from the counter at the top right.
const engine::Vec3 kButton{288, 200, 0};

TEST_F(InventoryEffectsTest, ThreePreparedPairsAndAFourthMadeWhenAllAreBusyThenReused) {
  ASSERT_NE(effects, nullptr);
  EXPECT_EQ(effects->poolSize(), InventoryEffectsManager::GEM_PARTICLE_SYSTEMS_POOL_SIZE);
  EXPECT_EQ(effects->availableGemEffects.size(), 3u);
  for (int burst = 0; burst < 4; ++burst) effects->AddGems(kButton, 10);
  EXPECT_EQ(effects->poolSize(), 4);
  EXPECT_EQ(BusySystems(), 4);
  Seconds(6);
  EXPECT_EQ(BusySystems(), 0) << "every pair went back once its particles were gone";
  EXPECT_EQ(absorbed, 40);
  for (int burst = 0; burst < 4; ++burst) effects->AddGems(kButton, 10);
  EXPECT_EQ(effects->poolSize(), 4) << "the grown pool serves later bursts";
}

TEST_F(InventoryEffectsTest, TwoParticlesLeaveEveryThirtyMillisecondsUntilTheCountIsOut) {
  effects->AddGems(kButton, 75);
  // 38 emissions, 0.03 s apart: about 1.1 s for 75 particles.
  const struct {
    float at;  // seconds since the burst
    int emitted;
  } checks[] = {{0.0f, 2}, {0.3f, 22}, {0.6f, 42}, {0.9f, 62}, {1.2f, 75}, {2.0f, 75}};
  float now = 0;
  for (const auto& c : checks) {
    Seconds(c.at - now);
    now = c.at;
    EXPECT_NEAR(Emitted(), c.emitted, 2) << "at " << c.at << " s";
  }
}

TEST_F(InventoryEffectsTest, EachGemThatArrivesIsAbsorbedOnceAndKeysAreNot) {
  effects->AddGems(kButton, 30);
  effects->keyEffect->Emit(effects->keyEffect->ToLocal({100, 200}), 1);
  Seconds(6);
  EXPECT_EQ(absorbed, 30);
  EXPECT_EQ(effects->keyEffect->liveParticles(), 0) << "the key arrived too, silently";

  // The end of a level takes what is still in the air; nothing is absorbed after it.
  effects->AddGems(kButton, 30);
  Seconds(0.2f);
  const int before = absorbed;
  bus->Call<Events::Core::End>();
  EXPECT_EQ(Emitted(), before) << "no particle left in the air";
  Seconds(6);
  EXPECT_EQ(absorbed, before);
}

}  // namespace
