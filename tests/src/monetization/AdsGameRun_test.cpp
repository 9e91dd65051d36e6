// The ads and the connectivity overlay from outside the game executable: what its event trace
// and console show in a headless run.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/GameProcess.h"

#include "engine/net/LocalWebServer.h"

namespace {

namespace fs = std::filesystem;

using testing_support::RunGame;

// Each test gets its own data directory, named after the process id and the test, so test
// processes running side by side do not share settings or saves. Runs within one test do share it,
// so whatever one run stores is there for the next.
class AdsGameRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data = fs::temp_directory_path() /
           ("ads-run-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A process id can come round again, so leftovers under the same name are removed before the
    // game sees them.
    fs::remove_all(data);
    fs::create_directories(data);
  }
  void TearDown() override { fs::remove_all(data); }

  // The console's connectivity overrides, as a previous run would have stored them.
  void RequireConnectionWithTestPage(const std::string& page) {
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the game is launched. A second call truncates the file and so replaces the earlier
    // page.
    std::ofstream(data / "settings.json")
        << R"({"Connectivity.RequiredLocally": 1, "Connectivity.TestPage": ")" << page << "\"}";
  }
  std::string Play(const std::string& extra) {
    return RunGame("--headless --trace-events --data-dir " + data.string() + " " + extra);
  }

  fs::path data;
};

TEST_F(AdsGameRunTest, ARewardedAdFromTheConsoleIsRewardedWithinTheFrame) {
  std::string out = Play("--frames 200 --exec \"ads.rewarded skip-level\"");
  // One search over three joined lines demands this order with nothing between them, so a reward
  // printed before the Finish event would fail.
  EXPECT_NE(out.find("analytics Monetization:RewardedAd:SkipLevel:Start\n"
                     "analytics Monetization:RewardedAd:SkipLevel:Finish\n"
                     "rewarded ad skip-level: rewarded\n"),
            std::string::npos)
      << out;
}

TEST_F(AdsGameRunTest, OfflineTheOverlayBlocksTheStartAndWithTheTestPageServedTheLevelStarts) {
  RequireConnectionWithTestPage(
      "https://127.0.0.1:" + std::to_string(testing_support::LocalWebServer::ClosedPort()) + "/");
  std::string offline = Play("--frames 400 --autoplay");
  EXPECT_NE(offline.find("ui show NoInternetOverlay"), std::string::npos) << offline;
  EXPECT_EQ(offline.find("event Events.Progression.Start"), std::string::npos) << offline;

  // The same data directory serves both runs, so only the test page differs between the blocked
  // start and the allowed one.
  testing_support::LocalWebServer server;
  server.http.Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("ok", "text/plain");
  });
  server.Start();
  RequireConnectionWithTestPage(server.Url("/"));
  std::string online = Play("--frames 400 --autoplay");
  EXPECT_EQ(online.find("ui show NoInternetOverlay"), std::string::npos) << online;
  EXPECT_NE(online.find("event Events.Progression.Start"), std::string::npos) << online;
}

}  // namespace
