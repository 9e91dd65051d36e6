// The panel's turn on the start screen: when it shows, what a tap reports, and what skips it.
#include "monetization/TovrenAd.h"

#include <gtest/gtest.h>

#include "core/EventManager.h"
#include "core/events/CoreEvents.h"
#include "core/events/ProgressionEvents.h"
#include "engagement/SocialManager.h"
#include "src/monetization/TovrenFixture.h"
#include "ui/screens/UiManager.h"

namespace {

namespace fs = std::filesystem;
using tovren_test::TovrenTest;

// Every test starts with the panel already made and two playable ads configured. Tests change
// appConfig or the video files first and call Boot() afterwards, then drive levels by raising Init
// (a level opens) and Start (play begins).
class TovrenAdTest : public TovrenTest {
 protected:
  TovrenAdTest() {
    config.configServerAddress.clear();  // the shipped list only
    // Both ads get the same real video, so nothing is absent or broken by default. The tests about
    // bad files overwrite or remove tower.mp4 before Boot().
    fs::copy_file(tovren_test::SampleVideo(), streaming + "/Tovren/tower.mp4");
    fs::copy_file(tovren_test::SampleVideo(), streaming + "/Tovren/own.mp4");
    // The order matters: index 0 is the running game's own ad and index 1 is g1, which is why the
    // tests look at tovrenAdDataList[1].
    config.defaultAdData = {Ad("own.mp4", "com.stickmanarmy.game", 50), Ad("tower.mp4", "g1")};
    view = MakePanel();
  }
  static void Raise(const auto& event) { EventManager::instance->Call(event); }
  bool Shown() const { return view->gameObject()->activeSelf(); }
  std::vector<std::string> TovrenEvents() const {
    std::vector<std::string> out;
    for (const auto& e : analyticsEvents) {
      // rfind with position 0 can match only at the start, so this is a prefix test. The order of
      // the events is kept.
      if (e.rfind("Tovren:", 0) == 0) out.push_back(e);
    }
    return out;
  }

  TovrenAd* view = nullptr;
};

TEST_F(TovrenAdTest, ShowsAfterTheDelayAndATapInTheFirstSecondReportsImpressionThenClick) {
  appConfig.targetStore = App::Store::GOOGLE_PLAY;
  appConfig.bannerAds = false;  // so every level has its ad
  SocialManager::AllowDeepLinks();
  Boot();
  Raise(Events::Core::Init{});
  Frames(0.15f);
  EXPECT_FALSE(Shown()) << "never before " << TovrenAdManager::AD_DELAY << " s";
  // Waiting on the condition rather than a fixed time keeps the test independent of the exact
  // delay.
  ASSERT_TRUE(RunUntil([this] { return Shown(); }));
  EXPECT_EQ(view->transform().Find("Name")->gameObject().GetComponent<engine::Text>()->text,
            "Name of g1");
  EXPECT_EQ(manager->tovrenAdDataList[1].showCount, 1);
  EXPECT_EQ(manager->tovrenAdDataList[0].showCount, 0) << "the running game is never shown";
  ASSERT_TRUE(RunUntil([this] { return view->videoPlayer()->framesShown() > 0; }));

  // The settings menu hides the panel and gives it back.
  auto* group = view->gameObject()->GetComponent<engine::OpacityGroup>();
  // A hidden panel must neither be seen nor take taps, so both alpha and hitTest have to change
  // and come back together.
  UiManager::showCrossPromotionAd(false);
  EXPECT_EQ(group->alpha, 0);
  EXPECT_FALSE(group->hitTest);
  UiManager::showCrossPromotionAd(true);
  EXPECT_EQ(group->alpha, 1);
  EXPECT_TRUE(group->hitTest);

  // The tap comes before the impression has counted by time, so the click has to report the
  // impression itself first. The exact list below would also reveal a second Click.
  view->gameObject()->GetComponent<engine::Button>()->Click();
  view->gameObject()->GetComponent<engine::Button>()->Click();  // a second tap does nothing
  EXPECT_EQ(TovrenEvents(),
            (std::vector<std::string>{"Tovren:g1:Ready:tower.mp4", "Tovren:g1:Impression:tower.mp4",
                                      "Tovren:g1:Click:tower.mp4"}));
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(manager->tovrenAdDataList[1].clicked);
  EXPECT_EQ(engine::PageOpener::record(),
            (std::vector<std::string>{"https://play.google.com/store/apps/details?id=g1"}));

  // A clicked game is not offered again: nothing left to show.
  Raise(Events::Progression::Start{});
  // Index 0 is the running game and index 1 has been clicked, so no ad is left to choose.
  Raise(Events::Core::Init{});
  Frames(1);
  EXPECT_FALSE(Shown());
}

TEST_F(TovrenAdTest, TheImpressionCountsAfterOneSecondOnScreen) {
  Boot();
  Raise(Events::Core::Init{});
  ASSERT_TRUE(RunUntil([this] { return Shown(); }));
  Frames(0.8f);
  // The one event so far is Ready. The next 0.4 s bring the time on screen to about 1.2 s, past
  // the one-second mark.
  EXPECT_EQ(TovrenEvents().size(), 1u);
  Frames(0.4f);
  EXPECT_EQ(TovrenEvents().back(), "Tovren:g1:Impression:tower.mp4");
}

TEST_F(TovrenAdTest, AStartSoonAfterInitKeepsTheAdAway) {
  Boot();
  Raise(Events::Core::Init{});
  Frames(0.1f);
  // Start arrives while the delay is still running and must cancel the pending ad. The unchanged
  // showCount proves that no turn was used up.
  Raise(Events::Progression::Start{});
  Frames(1);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(manager->tovrenAdDataList[1].showCount, 0);
}

TEST_F(TovrenAdTest, ALevelThatOpensOnAnotherScreenShowsNothing) {
  // The panel is the start menu's; a challenge's level opens on its ready screen instead.
  engine::GameObject* startMenu = engine::GameObject::Create("StartMenu");
  // The panel is put under an inactive parent, so it cannot appear whatever its own active flag
  // says. That is why the check below uses activeInHierarchy() and not Shown().
  startMenu->transform().SetParent(view->transform().parent());
  view->transform().SetParent(&startMenu->transform());
  startMenu->SetActive(false);
  Boot();
  Raise(Events::Core::Init{});
  Frames(1.5f);
  EXPECT_FALSE(view->gameObject()->activeInHierarchy());
  EXPECT_EQ(manager->tovrenAdDataList[1].showCount, 0);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{});
}

TEST_F(TovrenAdTest, GooglePlayWithBannersTakesEveryThirdLevel) {
  appConfig.targetStore = App::Store::GOOGLE_PLAY;
  appConfig.bannerAds = true;
  appConfig.crossPromotionLevelIncrement = 3;
  Boot();
  std::vector<int> shownAt;
  // Seven levels with an increment of 3 cover two hits, 3 and 6, and the level after the second.
  // Start closes each level before the next Init.
  for (int level = 1; level <= 7; ++level) {
    Raise(Events::Core::Init{});
    Frames(0.5f);
    if (Shown()) shownAt.push_back(level);
    Raise(Events::Progression::Start{});
    Step();
  }
  EXPECT_EQ(shownAt, (std::vector<int>{3, 6}));
}

TEST_F(TovrenAdTest, AVideoThatDoesNotDecodeSkipsTheAd) {
  testing_support::WriteRaw(streaming + "/Tovren/tower.mp4", {'n', 'o', 't', ' ', 'a', 'v'});
  Boot();
  Raise(Events::Core::Init{});
  Frames(1.5f);
  EXPECT_FALSE(Shown());
  // Ready is reported before the video turns out to be unplayable, and no Impression may follow
  // it.
  EXPECT_EQ(TovrenEvents(), (std::vector<std::string>{"Tovren:g1:Ready:tower.mp4"}));
  EXPECT_TRUE(log.Contains("does not play; the ad is skipped"));
}

TEST_F(TovrenAdTest, ADownloadedVideoThatDoesNotDecodeIsDeletedAndCountedAsAFailedDownload) {
  // With the streaming copy gone, the damaged file in the persistent folder is the one the manager
  // finds.
  fs::remove(streaming + "/Tovren/tower.mp4");
  fs::create_directories(Persistent("Tovren"));
  testing_support::WriteRaw(Persistent("Tovren/tower.mp4"), {'n', 'o', 't', ' ', 'a', 'v'});
  Boot();
  ASSERT_TRUE(manager->tovrenAdDataList[1].adFileExisted);
  Raise(Events::Core::Init{});
  Frames(1.5f);
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(fs::exists(Persistent("Tovren/tower.mp4")));
  EXPECT_FALSE(manager->tovrenAdDataList[1].adFileExisted);
  EXPECT_EQ(manager->FailedDownloadCount("tower.mp4"), 1);
  EXPECT_EQ(Events("error DownloadAds\ndecode \n tower.mp4\n"), 1);
  // This is the baseline for the loop below: three more levels must add no further error, which
  // shows that the deleted file is not tried again.
  const auto errors = log.Errors().size();
  // The next levels do not try it again.
  for (int level = 0; level < 3; ++level) {
    Raise(Events::Progression::Start{});
    Step();
    Raise(Events::Core::Init{});
    Frames(1.5f);
  }
  EXPECT_FALSE(Shown());
  EXPECT_EQ(log.Errors().size(), errors);
}

}  // namespace
