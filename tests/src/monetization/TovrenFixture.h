/*
 * Builds a complete small world for the promo tests and takes it down again. The constructor
 * points process-wide services at the test's own objects and starts the server, and the destructor
 * undoes this. A test first fills config, document, etag or the answer hooks, then calls Boot,
 * which creates the manager and runs the loading queue, and after that moves time on with Frames
 * or RunUntil. The server answers while the test steps frames, so mutex guards the requests it
 * records and the answers it reads.
 */
#pragma once
// The cross-promotion manager among the start-up managers it talks to, over fresh data and
// streaming-asset folders, with a local TLS promo server whose answers a test scripts, a start
// menu canvas holding the panel, and an analytics service that records what is sent.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/App.h"
#include "core/AppConfig.h"
#include "core/GameTime.h"
#include "engine/net/LocalWebServer.h"  // IWYU pragma: keep
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/DataFolders.h"
#include "engine/platform/InstalledApps.h"
#include "engine/platform/PageOpener.h"
#include "engine/ui/Button.h"
#include "engine/ui/OpacityGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiRoot.h"
#include "engine/video/VideoPlayer.h"
#include "monetization/TovrenAd.h"
#include "monetization/TovrenAdManager.h"
#include "monetization/TovrenConfig.h"
#include "src/progression/ProgressionFixture.h"

namespace tovren_test {

namespace fs = std::filesystem;

// Puts design events and errors into one list, so a test can check their order across both kinds;
// the float value and the severity are dropped. The list belongs to the fixture and must outlive
// this object, which is why the fixture's destructor uninstalls the service before its members go.
class RecordingAnalytics : public engine::NullAnalyticsService {
 public:
  explicit RecordingAnalytics(std::vector<std::string>* out) : events(out) {}
  void DesignEvent(const std::string& name, float) override { events->push_back(name); }
  void ErrorEvent(engine::ErrorSeverity, const std::string& message) override {
    events->push_back("error " + message);
  }
  std::vector<std::string>* events;
};

// A real sample video, so the panel's player decodes it.
inline std::string SampleVideo() {
  return std::string(GAME_TESTS_DIR) + "/../assets/Tovren/tower-rush.mp4";
}

class TovrenTest : public testing_support::ProgressionTest {
 protected:
  // The largest step means the fewest frames for a given stretch of game time, which keeps the
  // tests quick.
  static constexpr float kFrame = GameTime::MAX_DELTA_TIME;

  TovrenTest() : streaming(testing_support::MakeTempFolder()) {
    GameTime::Reset();
    managers->AddComponent<GameTime>();
    App::currentConfig = &appConfig;
    engine::AnalyticsService::Install(std::make_unique<RecordingAnalytics>(&analyticsEvents));
    // The old folder is remembered before it is replaced, because the setting is global and the
    // destructor has to give it back.
    previousStreaming_ = engine::DataFolders::streamingAssets();
    engine::DataFolders::setStreamingAssets(streaming);
    fs::create_directories(streaming + "/Tovren");
    engine::InstalledApps::Reset();
    engine::PageOpener::ResetRecord();
    server.http.Get("/configs", [this](const httplib::Request& req, httplib::Response& res) {
      std::function<void(const httplib::Request&, httplib::Response&)> answer;
      {
        // The request is recorded and the hook copied under the lock, but the hook is called after
        // the lock is released. A hook may then take the mutex itself, or block for a while,
        // without a deadlock.
        std::lock_guard lock(mutex);
        configRequests.push_back(req);
        answer = onConfig;
      }
      if (answer) return answer(req, res);
      std::lock_guard lock(mutex);
      // With etag set to "v1", a first request gets the document and an ETag header, and a repeat
      // that carries If-None-Match "v1" gets a bare 304. While etag is empty, each request gets
      // the whole document.
      if (!etag.empty() && req.get_header_value("If-None-Match") == etag) {
        res.status = 304;
        return;
      }
      if (!etag.empty()) res.set_header("ETag", etag);
      res.set_content(document, "application/json");
    });
    server.http.Get(R"(/v/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
      std::function<void(const httplib::Request&, httplib::Response&)> answer;
      {
        std::lock_guard lock(mutex);
        // matches[1] is the path after /v/, so /v/tower.mp4 is recorded as "tower.mp4" and
        // answered with the text "video of tower.mp4". That body suits comparing downloaded bytes,
        // not playback.
        videoRequests.push_back(req.matches[1]);
        answer = onVideo;
      }
      if (answer) return answer(req, res);
      res.set_content("video of " + std::string(req.matches[1]), "video/mp4");
    });
    server.Start();
    config.configServerAddress = server.Url("");
  }
  ~TovrenTest() override {
    // The order matters: requests are cancelled before their server stops, and background jobs are
    // waited for before the folder they may use is removed. The global config pointer is cleared
    // because appConfig dies with the fixture.
    engine::WebClient::CancelAll();
    server.Stop();
    engine::AsyncJobs::WaitAll();
    engine::DataFolders::setStreamingAssets(previousStreaming_);
    fs::remove_all(streaming);
    App::currentConfig = nullptr;
    engine::AnalyticsService::Install(nullptr);
    engine::InstalledApps::Reset();
    engine::PageOpener::Reset();
  }

  // The start menu's canvas and the panel, as the template builds them.
  TovrenAd* MakePanel() {
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::UiRect>();
    canvas->AddComponent<engine::UiRoot>();
    engine::GameObject* panel = engine::GameObject::Create("TovrenAd");
    panel->transform().SetParent(&canvas->transform());
    panel->AddComponent<engine::UiRect>();
    panel->AddComponent<engine::OpacityGroup>();
    panel->AddComponent<engine::Button>();
    engine::GameObject* parent = engine::GameObject::Create("VideoParent");
    parent->transform().SetParent(&panel->transform());
    engine::GameObject* video = engine::GameObject::Create("Video");
    video->transform().SetParent(&parent->transform());
    video->AddComponent<engine::UiRect>();
    video->AddComponent<engine::VideoPlayer>();
    video->AddComponent<engine::RawImage>();
    engine::GameObject* name = engine::GameObject::Create("Name");
    name->transform().SetParent(&panel->transform());
    name->AddComponent<engine::UiRect>();
    name->AddComponent<engine::Text>();
    // The ad component is added after its sibling components and child objects, so they exist by
    // the time it can look for them. The panel is switched off last, so a test starts with nothing
    // shown.
    TovrenAd* view = panel->AddComponent<TovrenAd>();
    panel->SetActive(false);
    return view;
  }

  // The ad id doubles as the video's file name, and the game id also serves as the store suffix:
  // Ad("tower.mp4", "g1") is titled "Name of g1" and its Google Play link ends in id=g1.
  TovrenAdData Ad(std::string adId, std::string gameId, int probability = 1) {
    TovrenAdData data;
    data.adId = std::move(adId);
    data.gameId = gameId;
    data.gameName = "Name of " + gameId;
    data.gameStoreSuffix = gameId;
    data.probability = probability;
    return data;
  }

  void Boot() {
    engine::GameObject* object = engine::GameObject::Create("Tovren");
    manager = object->AddComponent<TovrenAdManager>();
    // The manager gets a pointer to the fixture's config, and its request options are set before
    // the loading queue runs. The tune hook comes after the TLS options, so a test can override
    // them.
    manager->config = &config;
    manager->requestOptions = testing_support::LocalWebServer::TlsOptions();
    tune(manager->requestOptions);
    RunLoadingQueue();
  }
  // Steps game frames of the clock's largest step until done() or seconds of wall time pass.
  bool RunUntil(const std::function<bool()>& done, float seconds = 10) {
    // The limit is in wall time because downloads and decoding run at their own pace. The game
    // clock moves one kFrame per pass, so far more game time than wall time may go by. If done()
    // already holds, no frame is stepped.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      Step(1, kFrame);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Rounds to the nearest whole frame, so a quotient that float division leaves just under 4 still
  // gives 4 steps and not 3.
  void Frames(float seconds) { Step(static_cast<int>(seconds / kFrame + 0.5f), kFrame); }
  bool Downloaded() {
    // Needs Boot first, since it reads the manager. False means that the download was still active
    // after ten seconds.
    return RunUntil([this] { return !manager->isDownloadHandlerActive; });
  }
  int VideoRequests() {
    // The server may be adding a request at this moment, so even the size is read under the lock.
    std::lock_guard lock(mutex);
    return static_cast<int>(videoRequests.size());
  }
  int ConfigRequests() {
    std::lock_guard lock(mutex);
    return static_cast<int>(configRequests.size());
  }
  int Events(const std::string& name) const {
    int n = 0;
    // Counts exact matches, each comparison adding 0 or 1; a name that merely starts the same does
    // not count.
    for (const auto& e : analyticsEvents) n += e == name;
    return n;
  }
  std::string Persistent(const std::string& path) const { return folder + "/" + path; }
  // Every file under the data folder, relative to it.
  std::vector<std::string> DataFiles() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (entry.is_regular_file()) out.push_back(fs::relative(entry.path(), folder).string());
    }
    // Directory iteration has no fixed order, so the list is sorted to make it comparable.
    std::sort(out.begin(), out.end());
    return out;
  }

  const std::string streaming;
  AppConfig appConfig;
  TovrenConfig config;
  std::vector<std::string> analyticsEvents;
  testing_support::LocalWebServer server{true};
  std::mutex mutex;
  std::vector<httplib::Request> configRequests;
  std::vector<std::string> videoRequests;
  std::string document;
  std::string etag;
  // A hook that is set replaces the whole default answer, the ETag handling included. It runs
  // without the lock held, so it must take mutex itself before touching shared members.
  std::function<void(const httplib::Request&, httplib::Response&)> onConfig, onVideo;
  // Does nothing by default, so Boot can call it without a check.
  std::function<void(engine::WebRequestOptions&)> tune = [](engine::WebRequestOptions&) {};
  // Null until Boot; the game object it was added to owns it.
  TovrenAdManager* manager = nullptr;

 private:
  std::string previousStreaming_;
};

}  // namespace tovren_test
