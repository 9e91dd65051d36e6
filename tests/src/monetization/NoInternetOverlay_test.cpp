/*
 * Runs the overlay's connection passes against a local web server with a page that answers, one
 * that returns 503 and one that holds its answer back. The suite shares one server, while each
 * test gets its own settings file, config and EventManager. A test calls Boot to build the objects
 * and start the overlay on a list of pages, steps frames until a pass has a result, then raises
 * the Init event as a level's start. Blocking is checked on the overlay, and in places on the
 * group's alpha and hit test and on UiManagerBase::CanStartGame.
 */
#include "monetization/NoInternetOverlay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "common/RuntimeFixture.h"
#include "core/App.h"
#include "core/AppConfig.h"
#include "core/EventManager.h"
#include "core/events/CoreEvents.h"
#include "engine/core/GameObject.h"
#include "engine/net/LocalWebServer.h"
#include "engine/net/WebClient.h"
#include "engine/platform/CommandRegistry.h"
#include "engine/platform/StoredSettings.h"
#include "ui/framework/UiManagerBase.h"

using testing_support::LocalWebServer;

namespace {

// Written by the test thread and read by the server's handlers, hence atomic.
std::atomic<bool> g_release{false};

class NoInternetOverlayTest : public testing_support::RuntimeTest {
 protected:
  static void SetUpTestSuite() {
    // Teardown leaves the flag true, so a suite repeated in the same process must clear it, or
    // /hang would answer at once.
    g_release = false;
    server = new LocalWebServer(false);
    server->http.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("ok", "text/plain");
    });
    server->http.Get("/error",
                     [](const httplib::Request&, httplib::Response& res) { res.status = 503; });
    server->http.Get("/hang", [](const httplib::Request&, httplib::Response& res) {
      auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (!g_release && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      res.set_content("late", "text/plain");
    });
    server->Start();
  }
  static void TearDownTestSuite() {
    // Set before the server is deleted: a handler still in /hang then leaves its loop at the next
    // 5 ms check instead of running to the 5 s limit.
    g_release = true;
    delete server;
  }

  NoInternetOverlayTest() {
    settingsFile = std::filesystem::temp_directory_path() /
                   ("overlay-settings-" + std::to_string(getpid()) + ".json");
    RemoveSettings();  // a file or backup left by an earlier process of the same id
    engine::StoredSettings::Open(settingsFile.string());
    engine::CommandRegistry::Clear();
    appConfig.targetStore = App::Store::GOOGLE_PLAY;
    // Points at this fixture's own member, so the destructor must set it back to null before
    // appConfig goes away.
    App::currentConfig = &appConfig;
    engine::GameObject::Create("Managers")->AddComponent<EventManager>();
  }
  ~NoInternetOverlayTest() override {
    engine::WebClient::CancelAll();
    App::currentConfig = nullptr;
    engine::CommandRegistry::Clear();
    RemoveSettings();
  }
  void RemoveSettings() {
    std::filesystem::remove(settingsFile);
    std::filesystem::remove(settingsFile.string() + engine::StoredSettings::BACKUP_SUFFIX);
  }

  static std::string Page(const std::string& path) { return server->Url(path); }
  static std::string ClosedPage() {
    return "http://127.0.0.1:" + std::to_string(LocalWebServer::ClosedPort()) + "/";
  }

  // The pages are set after AddComponent but before the first Step, so the first frame already
  // runs with the test's list.
  void Boot(std::vector<std::string> websites) {
    engine::GameObject* root = engine::GameObject::Create("NoInternetOverlay");
    engine::GameObject* canvas = engine::GameObject::Create("NoInternetCanvas");
    canvas->transform().SetParent(&root->transform());
    engine::GameObject* elements = engine::GameObject::Create("Elements");
    elements->transform().SetParent(&canvas->transform());
    group = elements->AddComponent<engine::OpacityGroup>();
    overlay = root->AddComponent<NoInternetOverlay>();
    overlay->websites = std::move(websites);
    Step();
  }
  // Runs frames (with real time passing, for the requests) until the condition holds.
  bool StepUntil(const std::function<bool()>& condition, float seconds = 5) {
    // The limit counts frames, not wall time: 5 seconds are 300 frames, each with at least 1 ms of
    // real sleep for the requests to move on.
    for (int frame = 0; frame < seconds * 60; ++frame) {
      if (condition()) return true;
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
  }
  bool PassDone() const { return overlay->resultCount > 0 || overlay->successCount > 0; }
  static void RaiseInit() { EventManager::instance->Call<Events::Core::Init>(); }

  static LocalWebServer* server;
  std::filesystem::path settingsFile;
  AppConfig appConfig;
  engine::OpacityGroup* group = nullptr;
  NoInternetOverlay* overlay = nullptr;
};
LocalWebServer* NoInternetOverlayTest::server = nullptr;

TEST_F(NoInternetOverlayTest, WithoutTheRequirementNothingIsTestedAndStartsAreAllowed) {
  for (App::Store store : {App::Store::UNDEFINED, App::Store::GOOGLE_PLAY}) {
    appConfig.targetStore = store;
    appConfig.requireInternetConnection = store == App::Store::UNDEFINED;  // one missing each
    Boot({ClosedPage()});
    Step(30);
    RaiseInit();
    EXPECT_EQ(engine::WebClient::pendingCount(), 0);
    EXPECT_FALSE(overlay->IsBlocking());
    EXPECT_TRUE(UiManagerBase::CanStartGame());
    // Destroyed, with a frame run after it, so that the second round checks its own overlay alone.
    engine::Destroy(*overlay->gameObject());
    Step();
  }
}

TEST_F(NoInternetOverlayTest, OfflineAtALevelsStartBlocksUntilAPassFindsTheConnection) {
  Boot({ClosedPage(), Page("/error")});
  // A refused connection and a 503 both have to count as results, and neither as a success.
  ASSERT_TRUE(StepUntil([&] { return overlay->resultCount == 2; }));
  EXPECT_FALSE(overlay->connected);
  EXPECT_TRUE(UiManagerBase::CanStartGame()) << "nothing blocks before a level starts";

  RaiseInit();
  EXPECT_TRUE(overlay->IsBlocking());
  EXPECT_TRUE(group->hitTest);
  EXPECT_FALSE(UiManagerBase::CanStartGame());
  Step(16);  // 0.27 s: the fade is over
  EXPECT_FLOAT_EQ(group->alpha, 1);

  // Only the list changes here; the overlay must start the next pass by itself within 3 s, or 180
  // frames.
  overlay->websites = {ClosedPage(), Page("/ok")};
  ASSERT_TRUE(StepUntil([&] { return overlay->connected; }, 3));
  Step(16);
  EXPECT_FALSE(overlay->IsBlocking());
  EXPECT_FALSE(group->hitTest);
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_TRUE(UiManagerBase::CanStartGame());
}

TEST_F(NoInternetOverlayTest, OneQuickGoodAnswerEndsThePassAndStopsTheHangingTests) {
  // The good page sits between two hanging ones, so the result can't depend on waiting for the
  // first or the last request.
  Boot({Page("/hang"), Page("/ok"), Page("/hang")});
  ASSERT_TRUE(StepUntil([&] { return PassDone(); }, 2));
  EXPECT_TRUE(overlay->connected);
  EXPECT_EQ(overlay->successCount, 1);
  EXPECT_EQ(engine::WebClient::pendingCount(), 0);
}

TEST_F(NoInternetOverlayTest, AConnectionLostDuringALevelShowsNothingUntilTheNextLevel) {
  Boot({Page("/ok")});
  ASSERT_TRUE(StepUntil([&] { return PassDone(); }));
  RaiseInit();
  EXPECT_FALSE(overlay->IsBlocking());
  // Lost mid-level: the console's page change starts a pass at once.
  ASSERT_TRUE(engine::CommandRegistry::Run("connectivity.testpage " + ClosedPage()).ok);
  // The earlier good pass left connected true, so its fall shows that the new pass has ended.
  ASSERT_TRUE(StepUntil([&] { return !overlay->connected; }));
  EXPECT_FALSE(overlay->IsBlocking());
  EXPECT_TRUE(UiManagerBase::CanStartGame());
  RaiseInit();
  EXPECT_TRUE(overlay->IsBlocking());
  EXPECT_FALSE(UiManagerBase::CanStartGame());
}

}  // namespace
