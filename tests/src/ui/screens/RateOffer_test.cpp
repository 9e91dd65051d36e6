/*
 * Checks the rating box from star press to store page. Clicks pass a zero-based star index, which
 * the offer keeps as a rating one higher; that rating lights the stars, enables the rate button
 * and decides whether a page opens. Pages go to PageOpener's static record, which the fixture
 * empties before and after each test.
 */
#include "ui/screens/RateOffer.h"

#include <utility>

#include "core/App.h"
#include "core/AppConfig.h"
#include "engagement/SocialManager.h"
#include "engine/platform/PageOpener.h"
#include "engine/ui/Button.h"
#include "src/ui/ScreenFixture.h"

namespace {

class RateOfferTest : public ui_test::ScreenTest {
 protected:
  void SetUp() override {
    engine::PageOpener::Reset();
    offer = Build<RateOffer>("ui/screens/RateOffer");
    ASSERT_TRUE(offer);
    offer->OnShow();
    Frame();
  }
  void TearDown() override { engine::PageOpener::Reset(); }
  int StarsOn() {
    int on = 0;
    for (int i = 0; i < RateOffer::STAR_COUNT; ++i) {
      // activeSelf() is a bool, so each lit star adds 1.
      on += Part(offer, "Box/Stars/" + std::to_string(i) + "/Active")->activeSelf();
    }
    return on;
  }
  bool RateEnabled() { return PartOf<engine::Button>(offer, "Box/RateButton")->interactable(); }

  RateOffer* offer = nullptr;
};

}  // namespace

TEST_F(RateOfferTest, AStarLightsItAndThoseBeforeItAndWakesTheRateButton) {
  EXPECT_EQ(StarsOn(), 0);
  EXPECT_FALSE(RateEnabled());
  // With five stars the valid indexes are 0 to 4, so 5 is the first one past the end.
  for (int bad : {-1, 5, 1000}) offer->OnStarClicked(bad);  // ignored
  EXPECT_EQ(offer->selectedRating, 0);
  EXPECT_FALSE(RateEnabled());

  Tap(offer, "Box/Stars/2");
  EXPECT_EQ(offer->selectedRating, 3);
  EXPECT_EQ(StarsOn(), 3);
  EXPECT_TRUE(RateEnabled());
  EXPECT_TRUE(Part(offer, "Box/Stars/3/Inactive")->activeSelf());

  offer->OnShow();  // every show starts over
  EXPECT_EQ(StarsOn(), 0);
  EXPECT_FALSE(RateEnabled());
}

// A desktop has no store app: the store's web page stands in for its deep link.
TEST_F(RateOfferTest, OnlyFourOrFiveStarsOpenTheStore) {
  AppConfig config;
  config.targetStore = App::Store::GOOGLE_PLAY;
  // The static pointer now refers to a local, so the old value must be back before config goes out
  // of scope.
  AppConfig* previous = std::exchange(App::currentConfig, &config);
  SocialManager::AllowDeepLinks();
  // Index 2 means three stars, one short of the store; index 3 below means four.
  offer->OnStarClicked(2);
  offer->OnRateClicked();
  EXPECT_TRUE(engine::PageOpener::record().empty());
  offer->OnShow();
  offer->OnStarClicked(3);
  offer->OnRateClicked();
  EXPECT_EQ(engine::PageOpener::record(),
            std::vector<std::string>{
                "https://play.google.com/store/apps/details?id=com.stickmanarmy.game"});
  App::currentConfig = previous;
}
