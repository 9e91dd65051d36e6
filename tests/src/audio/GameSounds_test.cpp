// The shipped sound configurations, and the sounds and vibrations of a won or failed level.
#include <gtest/gtest.h>

#include "SfxFixture.h"
#include "audio/VibrationManager.h"
#include "core/GameManager.h"
#include "core/events/ProgressionEvents.h"
#include "engine/assets/Assets.h"
#include "engine/platform/Haptics.h"

namespace {

using namespace audio_test;

class GameSoundsTest : public SfxTest {
 protected:
  // The haptics record is global and outlives a test, so it is cleared on both sides: pulses from
  // an earlier test would spoil the exact counts here, and this test's pulses would spoil later
  // ones.
  GameSoundsTest() { engine::Haptics::ResetRecord(); }
  ~GameSoundsTest() override { engine::Haptics::ResetRecord(); }

  // The start-up scene's sound set-up, from the shipped assets.
  void BootShipped() {
    // The configurations are assigned before the first Step and before Init, so both already see
    // them.
    engine::GameObject* audio = engine::GameObject::Create("Audio");
    sfx = audio->AddComponent<SfxManager>();
    sfx->coreConfig = engine::Assets::LoadConfig<SfxManagerConfig>("configs/SfxManagerConfig");
    sfx->defaultSfxConfig = engine::Assets::LoadConfig<SfxConfig>("configs/SfxConfig");
    auto* manager = audio->AddComponent<AudioManager>();
    manager->sfxConfigs = {engine::Assets::LoadConfig<SfxConfig>("configs/SfxGameConfig")};
    audio->AddComponent<VibrationManager>();
    engine::GameObject::Create("Game")->AddComponent<GameManager>();
    Step();
    sfx->Init();
    VibrationManager::Init();
    Step();
  }
  // Busy sources that have stopped are left out. The names keep the order of busySources, which
  // the tests compare exactly.
  std::vector<std::string> Playing() const {
    std::vector<std::string> names;
    for (engine::AudioSource* source : sfx->busySources) {
      if (source->IsPlaying()) names.push_back(source->clip->name());
    }
    return names;
  }
};

TEST_F(GameSoundsTest, EveryEffectTheGamePlaysIsShippedAndDecodes) {
  BootShipped();
  ASSERT_NE(sfx->coreConfig, nullptr);
  ASSERT_NE(sfx->coreConfig->audioMixerGroup, nullptr);
  // One is the default configuration, the other the game's, registered through AudioManager.
  ASSERT_EQ(sfx->sfxConfigs.size(), 2u);
  for (const char* id : {"win", "confetti-burst", "fail", "click", "gem-pickup", "heartbeat"}) {
    EXPECT_TRUE(sfx->Play(id)) << id;
  }
  for (const char* id : {"hit", "sword-swing", "coin-pickup", "stone-pickup", "build", "house-fall",
                         "soldier-join", "pay-tick", "key-pickup", "splash"}) {
    EXPECT_TRUE(sfx->Play("game", id)) << id;
  }
  // Goes through all clips of both configurations, so a broken clip is found even if no id above
  // plays it.
  for (const SfxConfig* config : sfx->sfxConfigs) {
    for (const SoundEffect& effect : config->soundEffects) {
      for (const SoundEffect::Clip& clip : effect.clips) {
        EXPECT_EQ(clip.audioClip->loadState(), engine::AudioClip::LoadState::Loaded)
            << clip.audioClip->name();
      }
    }
  }
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(GameSoundsTest, AWinPlaysItsJingleAndConfettiAndVibratesItsPattern) {
  bool heard = OpenLoopback();
  BootShipped();
  bus->Call(Events::Progression::Win(0, false, 0));
  EXPECT_EQ(Playing(), (std::vector<std::string>{"sounds/win", "sounds/confetti-burst"}));
  EXPECT_EQ(engine::Haptics::record().size(), 5u);
  // The checks above need no audio device; only the rendered sound below does.
  if (!heard) GTEST_SKIP() << "no loopback device";

  // Rendering 2.5 seconds leaves room after the expected 1.5, so a sound that runs on too long is
  // measured instead of cut off.
  std::vector<float> mix = Render(*device, 2.5f);
  EXPECT_NEAR(AudibleLength(mix, kMixRate), 1.5f, 0.1f);
  EXPECT_GT(Peak(mix), 0.15f);
  EXPECT_LE(Peak(mix), 1.0f);
  // The mix holds two values per frame, so one second takes kMixRate * 2 of them. Leaving out the
  // silent tail keeps it from pulling the average level down.
  std::vector<float> body(mix.begin(), mix.begin() + kMixRate * 2);  // the first second
  EXPECT_GT(Rms(body), 0.03f);
}

// Both lists are compared whole, so an extra sound or a second pulse fails the test. No loopback
// is opened, as nothing is rendered.
TEST_F(GameSoundsTest, AFailPlaysItsStingAndOneMediumPulse) {
  BootShipped();
  bus->Call(Events::Progression::Fail(0, true));
  EXPECT_EQ(Playing(), std::vector<std::string>{"sounds/fail"});
  EXPECT_EQ(engine::Haptics::record(), (std::vector<engine::HapticPulse>{{0, 30, 127}}));
}

}  // namespace
