#include "core/App.h"

#include "common/RuntimeFixture.h"
#include "core/AppConfig.h"
#include "core/EventManager.h"
#include "core/GameManager.h"
#include "core/ResourceManager.h"
#include "core/SceneTransitionManager.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneLoader.h"
#include "engine/tween/TweenSystem.h"

using testing_support::RuntimeTest;
using Store = App::Store;

namespace {

class AppTest : public RuntimeTest {
 protected:
  engine::TweenSystem tweens;
};

TEST_F(AppTest, DefaultsUntilAConfigurationIsSet) {
  EXPECT_EQ(App::GetDefaultLanguage(), "English");
  EXPECT_EQ(App::GetTargetStore(), Store::UNDEFINED);
  EXPECT_TRUE(App::AreBannerAdsEnabled());
  EXPECT_EQ(App::GetCrossPromotionLevelIncrement(), 2);
  EXPECT_EQ(App::GetInstagramId(), "brannok_games");
  EXPECT_EQ(App::GetSignatureColor(), (engine::Color{0.08f, 0.4f, 1.0f, 1.0f}));
  EXPECT_EQ(App::GetTransitionColor(), (engine::Color{0, 0, 0, 0}));
  EXPECT_FALSE(App::IsRecordMode());
}

TEST_F(AppTest, InternetIsRequiredOnlyInAStoreBuild) {
  struct Case {
    Store store;
    bool require;
    bool expected;
  };
  for (Case c : {Case{Store::UNDEFINED, true, false}, Case{Store::UNDEFINED, false, false},
                 Case{Store::GOOGLE_PLAY, true, true}, Case{Store::MYKET, false, false}}) {
    AppConfig config;
    config.targetStore = c.store;
    config.requireInternetConnection = c.require;
    EXPECT_EQ(config.RequireInternetConnection(), c.expected);
    App::currentConfig = &config;
    EXPECT_EQ(App::RequireInternetConnection(), c.expected);
    App::currentConfig = nullptr;
  }
}

TEST_F(AppTest, SwitchesCombineAndRecordModeStaysOff) {
  AppConfig config;
  config.bannerAds = true;
  config.ads = false;
  config.recordMode = true;
  App::currentConfig = &config;
  EXPECT_FALSE(App::AreAdsEnabled());
  EXPECT_FALSE(App::AreBannerAdsEnabled());
  EXPECT_FALSE(App::IsRecordMode());
  EXPECT_FALSE(config.RecordMode());
  App::currentConfig = nullptr;
}

TEST_F(AppTest, TheShippedConfigurationLoads) {
  auto* config = engine::Assets::LoadConfig<AppConfig>(App::CONFIG_PATH);
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->TargetStore(), Store::UNDEFINED);
  EXPECT_EQ(config->SignatureColor(), (engine::Color{0.08f, 0.4f, 1.0f, 1.0f}));
  EXPECT_TRUE(log.Errors().empty());
}

// The shipped start-up scene brings up the managers, runs its queue behind the loading screen
// and opens the game scene; the game scene's first Init leaves the level ready to play.
TEST_F(AppTest, StartupSceneOpensTheGameScene) {
  ASSERT_TRUE(StartGame());
  EXPECT_NE(App::currentConfig, nullptr);
  ASSERT_NE(ResourceManager::instance, nullptr);
  // The preferences manager is not in the scene yet; start the hand-over as it would.
  SceneTransitionManager::instance->TransitionFromStartupSceneToGameScene();
  Step(120);
  EXPECT_EQ(engine::SceneLoader::activeSceneName(), "GameScene");
  EXPECT_TRUE(ResourceManager::instance->IsLoadingDone());
  ASSERT_NE(GameManager::instance, nullptr);
  EXPECT_EQ(GameManager::instance->GetState(), GameManager::State::READY_TO_PLAY);
  EXPECT_FLOAT_EQ(SceneTransitionManager::instance->GetOverlayAlpha(), 0);
  EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
