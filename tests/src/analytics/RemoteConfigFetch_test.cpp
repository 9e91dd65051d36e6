// Remote values fetched from the studio's server, kept offline, and the ad kill switch they
// carry reaching the ad manager only once start-up is done.
#include <gtest/gtest.h>

#include <filesystem>

#include "analytics/RemoteConfigManager.h"
#include "core/events/AnalyticsEvents.h"
#include "engine/core/Runtime.h"
#include "engine/net/LocalWebServer.h"  // IWYU pragma: keep
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/DataFolders.h"
#include "src/monetization/AdFixture.h"
#include "src/persistence/SaveFolderFixture.h"

namespace {

using engine::DesktopAnalyticsService;
using testing_support::LocalWebServer;

class RemoteConfigFetch : public testing_support::SaveFolderTest {
 protected:
  RemoteConfigFetch() {
    // The handler reads document when a request comes in, so a test can change the answer between
    // two fetches.
    server.http.Get("/config", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(document, "application/json");
    });
    server.Start();
  }
  ~RemoteConfigFetch() override { engine::AnalyticsService::Install(nullptr); }
  // Installing replaces the service of an earlier start. The request options are set first, so the
  // first fetch already accepts the local TLS server.
  DesktopAnalyticsService* Install() {
    auto owned = std::make_unique<DesktopAnalyticsService>();
    DesktopAnalyticsService* service = owned.get();
    service->SetRemoteConfigRequestOptions(LocalWebServer::TlsOptions());
    engine::AnalyticsService::Install(std::move(owned));
    return service;
  }
  void Fetch(DesktopAnalyticsService& service) {
    service.FetchRemoteConfig(server.Url("/config"));
    // Completions run on this thread, so the loop has to pump them. It gives up after 5000 waits
    // of 1 ms, at least five seconds, instead of hanging.
    for (int i = 0; i < 5000 && engine::WebClient::pendingCount() > 0; ++i) {
      engine::WebClient::RunCompletions();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Lets background work finish before a test looks for the cache file or starts another
    // service.
    engine::AsyncJobs::WaitAll();
  }

  LocalWebServer server{true};
  // One value of each kind: text, a number, a boolean and an array, the last of which must not be
  // kept.
  std::string document = R"({"ad_max": "unlimited", "levels": 20, "hard": true, "list": [1]})";
};

TEST_F(RemoteConfigFetch, ValuesComeAsTextAndHoldOffline) {
  DesktopAnalyticsService* service = Install();
  service->Initialize();
  Fetch(*service);
  EXPECT_EQ(service->GetRemoteConfig("ad_max", "0"), "unlimited");
  // Numbers and booleans come back as their JSON text.
  EXPECT_EQ(service->GetRemoteConfig("levels", "0"), "20");
  EXPECT_EQ(service->GetRemoteConfig("hard", "0"), "true");
  EXPECT_EQ(service->GetRemoteConfig("list", "none"), "none") << "only plain values";
  ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(folder) /
                                      DesktopAnalyticsService::REMOTE_CONFIG_CACHE));

  // The next start has no server: the kept values hold.
  server.Stop();
  // A new service has no values in memory, so "unlimited" can only come from the cache in the save
  // folder.
  DesktopAnalyticsService* offline = Install();
  offline->Initialize();
  Fetch(*offline);
  EXPECT_EQ(offline->GetRemoteConfig("ad_max", "0"), "unlimited");
  EXPECT_FALSE(log.Messages(engine::LogLevel::Warning).empty()) << "the failed fetch is said";
}

TEST_F(RemoteConfigFetch, ABrokenDocumentChangesNothing) {
  // A valid array, malformed JSON and a valid string: parsing alone is not enough, the root must
  // be an object.
  for (const char* broken : {"[1, 2]", "{ not json", "\"text\""}) {
    document = broken;
    DesktopAnalyticsService* service = Install();
    service->Initialize();
    // A known value is set first, so a document that cleared or replaced it would show.
    service->SetRemoteConfig({{"ad_max", "3"}});
    Fetch(*service);
    EXPECT_EQ(service->GetRemoteConfig("ad_max", "0"), "3") << broken;
  }
}

// An analytics service whose remote values the test hands over.
class HandedAnalytics : public engine::NullAnalyticsService {
 public:
  // A missing key gives the caller's fallback, so the manager sees the same answers as from a real
  // service.
  std::string GetRemoteConfig(const std::string& key, const std::string& fallback) const override {
    auto it = values.find(key);
    return it == values.end() ? fallback : it->second;
  }
  void AddRemoteConfigListener(std::function<void()> listener) override {
    listeners.push_back(std::move(listener));
  }
  void Hand(std::map<std::string, std::string> v) {
    // The values change before the listeners run, so a listener that reads them at once gets the
    // new ones.
    values = std::move(v);
    for (auto& l : listeners) l();
  }
  std::map<std::string, std::string> values;
  std::vector<std::function<void()>> listeners;
};

class RemoteKillSwitch : public ads_test::AdTest {};

TEST_F(RemoteKillSwitch, WaitsForStartUpBeforeReachingTheAdManager) {
  auto owned = std::make_unique<HandedAnalytics>();
  HandedAnalytics* service = owned.get();
  engine::AnalyticsService::Install(std::move(owned));
  managers->AddComponent<RemoteConfigManager>();
  engine::GameObject* object = engine::GameObject::Create("Ads");
  provider = object->AddComponent<ads_test::FaultyAdProvider>();
  provider->killSwitch = true;
  ads = object->AddComponent<AdManager>();
  // One frame lets the components start and the manager register its listener before values are
  // handed over.
  Step(1, kFrame);
  service->Hand({{"ad_max", "unlimited"}});  // during start-up
  // Five frames would be enough for the switch to act if it did not wait for loading.
  Step(5, kFrame);
  EXPECT_FALSE(engine::Runtime::current().quitRequested()) << "start-up is not done yet";
  ResourceManager::instance->ProcessLoadingQueue();
  // Stops after 100 frames if loading never ends; the last expectation then fails instead of the
  // test hanging.
  for (int i = 0; i < 100 && !ResourceManager::instance->IsLoadingDone(); ++i) Step(1, kFrame);
  // The held-back announcement gets one more frame to reach the ad manager, which then asks the
  // runtime to quit.
  Step(1, kFrame);
  EXPECT_TRUE(engine::Runtime::current().quitRequested());
}

}  // namespace
