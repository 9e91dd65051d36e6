#include "core/App.h"

#include <string>
#include <vector>

#include "common/RuntimeFixture.h"
#include "core/AppConfig.h"
#include "core/EventManager.h"
#include "core/GameManager.h"
#include "core/LevelPool.h"
#include "core/ResourceManager.h"
#include "core/SceneTransitionManager.h"
#include "core/StartupManager.h"
#include "core/events/CoreEvents.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneLoader.h"
#include "engine/platform/StoredSettings.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/OpacityGroup.h"
#include "engine/ui/UiRoot.h"
#include "persistence/GameSave.h"
#include "src/persistence/SaveFolderFixture.h"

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
  EXPECT_EQ(config->TargetStore(), Store::GOOGLE_PLAY);
  // The game's own ad provider needs no network, so an offline player still plays.
  EXPECT_FALSE(config->RequireInternetConnection());
  EXPECT_EQ(config->SignatureColor(), (engine::Color{0.08f, 0.4f, 1.0f, 1.0f}));
  // The UI's pop-in: from nothing, past full size, and resting at full size.
  const engine::AnimationCurve& elastic = config->UiElasticEase();
  EXPECT_EQ(elastic.Evaluate(0), 0);
  EXPECT_GT(elastic.Evaluate(0.3f), 1);
  EXPECT_EQ(elastic.Evaluate(1), 1);
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(AppTest, AnEaseCurveWithoutKeysIsRefused) {
  engine::Assets::SetRoot(GAME_TESTS_DIR "/fixtures/appcore");
  EXPECT_EQ(engine::Assets::LoadConfig<AppConfig>("configs/EmptyEase"), nullptr);
  engine::Assets::SetRoot(GAME_ASSETS_DIR);
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                              "Asset \"configs/EmptyEase\", field \"AppConfig.elasticEase\": "
                              "expected at least one curve key, got none"}));
}

// The shipped start-up scene on an empty data folder, run as the game runs it: the managers queue
// their steps, the start-up manager hands over by itself, the queue runs behind the loading
// screen, and the game scene opens behind the overlay with one PreInit and one Init.
class AppStartupTest : public testing_support::SaveFolderTest {
 protected:
  AppStartupTest() {
    engine::StoredSettings::Open(folder + "/" + engine::StoredSettings::FILE_NAME);
  }

  engine::TweenSystem tweens;
  std::vector<std::string> events;
  struct Recorder {
  } recorder;
};

TEST_F(AppStartupTest, StartupSceneOpensTheGameSceneOnItsOwn) {
  ASSERT_TRUE(StartGame());
  EventManager& bus = *EventManager::instance;
  bus.AddListener<Events::Core::PreInit>(&recorder, [this] { events.push_back("PreInit"); });
  bus.AddListener<Events::Core::Init>(&recorder, [this] { events.push_back("Init"); });
  Step();
  // Every manager's step, in the scene's order, then the start-up manager's own, then those of
  // the scene's later objects (the audio object, the developer tools). The level pool is the
  // game scene's and fills when that scene opens.
  EXPECT_EQ(ResourceManager::instance->GetLoadingNames(),
            (std::vector<std::string>{
                "Analytics", "Internal.GameSaveManager", "LevelManager", "ScoreManager",
                "GemManager", "ChallengesManager", "SessionManager", "RetentionManager",
                "OfferManager", "NotificationManager", "TweenSystem", "Garbage collection",
                "DebugConsole", "AdManager", "TovrenAdManager", "SfxManager", "VibrationManager"}));
  EXPECT_TRUE(StartupManager::IsInitialized());

  for (int frame = 0; frame < 300 && events.size() < 2; ++frame) {
    // The loading screen is up, under the overlay, until the game scene takes over.
    ASSERT_NE(engine::GameObject::Find("LoadingScreen"), nullptr) << "frame " << frame;
    Step();
  }
  EXPECT_EQ(events, (std::vector<std::string>{"PreInit", "Init"}));
  EXPECT_EQ(engine::SceneLoader::activeSceneName(), "GameScene");
  EXPECT_EQ(engine::GameObject::Find("LoadingScreen"), nullptr);
  ASSERT_NE(GameManager::instance, nullptr);
  EXPECT_EQ(GameManager::instance->GetState(), GameManager::State::READY_TO_PLAY);
  // The game scene's pool came after the loading queue had run, and filled all the same.
  ASSERT_NE(LevelPool::instance, nullptr);
  for (int index : {0, 1}) {
    const PooledTemplate* pooled = LevelPool::instance->GetPooledTemplate(index);
    ASSERT_NE(pooled, nullptr);
    EXPECT_EQ(LevelPool::instance->IdleCount(pooled->templateObject.prototype.get()),
              static_cast<std::size_t>(pooled->poolSize));
  }

  Step(30);
  // The overlay outlived the start-up scene and ended transparent, its root off.
  engine::GameObject* overlay = engine::GameObject::Find("SceneTransitionOverlay");
  ASSERT_NE(overlay, nullptr);
  EXPECT_FLOAT_EQ(overlay->GetComponent<engine::OpacityGroup>()->alpha, 0);
  EXPECT_FALSE(overlay->GetComponent<engine::UiRoot>()->enabled());
  EXPECT_EQ(events.size(), 2u);

  // One write at a time: let each finish before the frame that starts the next.
  for (int frame = 0; frame < 20; ++frame) {
    engine::AsyncJobs::WaitAll();
    Step();
  }
  for (const char* file : {"progress.bin", "score.bin", "gems.bin", "challenges.bin"}) {
    EXPECT_TRUE(GameSave::Exists(file)) << file;
  }
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
  EXPECT_TRUE(log.Messages(engine::LogLevel::Warning).empty());
}

}  // namespace
