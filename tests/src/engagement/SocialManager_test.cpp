/*
 * Runs the share, share-text and rating flows of a real component frame by frame, then reads what
 * the share sheet, in-app review, page opener and log recorded. Those records, the
 * streaming-assets folder, the time scale and the app config are static state that outlives a
 * test, so the fixture and the tests put back what they change.
 */
#include "engagement/SocialManager.h"

#include <stb_image.h>

#include <algorithm>
#include <filesystem>

#include "core/AppConfig.h"
#include "engine/assets/Assets.h"
#include "engine/platform/DataFolders.h"
#include "engine/platform/InAppReview.h"
#include "engine/platform/PageOpener.h"
#include "engine/platform/ShareSheet.h"
#include "src/persistence/SaveFolderFixture.h"

namespace {

class SocialManagerTest : public testing_support::SaveFolderTest {
 protected:
  SocialManagerTest() {
    // Kept before the override below, so the destructor can hand the earlier folder back.
    previousAssets_ = engine::DataFolders::streamingAssets();
    engine::DataFolders::setStreamingAssets(folder);
    // Must exist before a share runs, as the share test expects a copy under SharePictures. Three
    // bytes are enough there because that test checks only that the copy exists.
    testing_support::WriteRaw(folder + "/" + SocialManager::ICON_FILE, {0xff, 0xd8, 0xff});
    engine::InAppReview::Reset();
    engine::ShareSheet::ResetRecord();
    social = engine::GameObject::Create("Social")->AddComponent<SocialManager>();
    Step();
  }
  ~SocialManagerTest() override {
    // The share test leaves the scale at 0; without this, later tests would start paused.
    engine::Time::setTimeScale(1);
    engine::DataFolders::setStreamingAssets(previousAssets_);
    engine::InAppReview::Reset();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      // Finishing background jobs before each step keeps the frame count independent of thread
      // speed.
      engine::AsyncJobs::WaitAll();
      Step();
    }
  }

  SocialManager* social = nullptr;

 private:
  std::string previousAssets_;
};

}  // namespace

// The share waits on unscaled time: a paused game (time scale 0) still shares.
TEST_F(SocialManagerTest, ASharePausedGameStillSharesOnceAndCopiesTheIconOnce) {
  engine::Time::setTimeScale(0);
  social->ShareSimple();
  social->ShareSimple();  // ignored while the first runs
  Frames(30);
  ASSERT_EQ(engine::ShareSheet::record().size(), 1u);
  const auto& shared = engine::ShareSheet::record()[0];
  EXPECT_EQ(shared.imagePath, folder + "/SharePictures/Icon.jpg");
  EXPECT_TRUE(std::filesystem::exists(shared.imagePath));
  EXPECT_EQ(shared.title, "Share Stickman Army");
  EXPECT_FALSE(social->inProgress);

  // With the first share finished, a new one is accepted, so the record grows from 1 to 2.
  social->ShareSimple();
  Frames(30);
  EXPECT_EQ(engine::ShareSheet::record().size(), 2u);
}

TEST_F(SocialManagerTest, AMyketShareTextKeepsTheBlankInTheNameAndDropsItFromTheTag) {
  EXPECT_EQ(SocialManager::GetShareText(App::Store::MYKET),
            "Have you ever played Stickman Army?\nDownload it for free from here:\n"
            "https://myket.ir/app/com.stickmanarmy.game/\n\n#StickmanArmy");
}

TEST_F(SocialManagerTest, AReviewFlowLeavesNoTemporaryObjectBehindWhateverItsEnd) {
  // The first pass sets no error; the others fail at the request or at the launch.
  for (const char* failingStep : {"", "request", "launch"}) {
    engine::InAppReview::Reset();
    if (std::string(failingStep) == "request") engine::InAppReview::SetRequestError("NETWORK");
    if (std::string(failingStep) == "launch") engine::InAppReview::SetLaunchError("NO_ACTIVITY");
    // Without this the launch pass would count 2 errors, its own and the request's.
    log.Clear();
    SocialManager::OpenRatePage(true);
    Step();
    // Proves the object existed, or the null check after ten frames could pass without any
    // cleanup.
    EXPECT_NE(engine::GameObject::Find("Temp"), nullptr);
    Frames(10);
    EXPECT_EQ(engine::GameObject::Find("Temp"), nullptr) << failingStep;
    EXPECT_EQ(engine::InAppReview::launchedCount(), std::string(failingStep).empty() ? 1 : 0);
    EXPECT_EQ(log.Errors().size(), std::string(failingStep).empty() ? 0u : 1u) << failingStep;
  }
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"Google Play rate error: NO_ACTIVITY"});
}

// What ships: the image the share button sends, and a store whose page the rate button opens
// (a desktop has no store app, so its web page).
TEST_F(SocialManagerTest, TheShippedGameHasAShareImageAndOpensItsStorePageToBeRated) {
  int width = 0, height = 0, channels = 0;
  // Reads the dimensions without decoding the pixels.
  ASSERT_TRUE(stbi_info(GAME_ASSETS_DIR "/Icon.jpg", &width, &height, &channels))
      << "assets/Icon.jpg is missing or not an image: sharing would have nothing to send";
  EXPECT_GE(std::min(width, height), 256);

  App::currentConfig = engine::Assets::LoadConfig<AppConfig>(App::CONFIG_PATH);
  ASSERT_NE(App::currentConfig, nullptr);
  engine::PageOpener::ResetRecord();
  // False takes the store page route; true, as above, takes the review flow.
  SocialManager::OpenRatePage(false);
  EXPECT_EQ(engine::PageOpener::record(),
            std::vector<std::string>{
                "https://play.google.com/store/apps/details?id=com.stickmanarmy.game"});
  App::currentConfig = nullptr;
}
