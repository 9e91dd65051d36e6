#include "ui/screens/WinMenu.h"

#include "engine/core/Time.h"
#include "src/ui/ScreenFixture.h"
#include "ui/screens/BonusWinMenu.h"

namespace Progression = Events::Progression;

namespace {

class WinMenuTest : public ui_test::ScreenTest {
 protected:
  void SetUp() override {
    menu = Build<WinMenu>("ui/screens/WinMenu");
    ASSERT_TRUE(menu);
    // The menu names the level just won, one below the current number: 8 gives "7".
    levels->commonLevelNumber = 8;  // the win was counted already
  }
  WinMenu* menu = nullptr;
};

}  // namespace

TEST_F(WinMenuTest, APlainRewardPaysTheLevelRewardAndThePerfectBonusOnce) {
  menu->OnShow(std::any(Progression::Win(40, true, 15)));
  Seconds(2.6f);
  EXPECT_EQ(TextOf(menu, "Banner/Texts/LevelNumber"), "7");
  // 40 for the level plus 15 for the perfect bonus.
  EXPECT_EQ(TextOf(menu, "ClaimNoThanksButton/Text"), "55");
  Tap(menu, "ClaimNoThanksButton");
  menu->OnGetRewardsPressed();  // a second press pays nothing more
  EXPECT_EQ(credited, (std::vector<int>{55}));
}

TEST_F(WinMenuTest, AClaimPaysTheMultiplierUnderThePointerWhereItStopped) {
  engine::Time::setTimeScale(0);  // the pointer's swing runs on game time: hold it still
  menu->OnShow(std::any(Progression::Win(40, true, 15)));
  // The entrance runs on unscaled time, so it goes on although game time stands still.
  Seconds(1.3f);
  auto* pointer = PartOf<engine::UiRect>(menu, "Oscillator/Pointer");
  ASSERT_TRUE(pointer);
  EXPECT_EQ(pointer->anchoredPosition.x, -200);  // its swing starts at the scale's end
  pointer->anchoredPosition.x = 90;              // the press comes as the pointer passes 90
  menu->OnClaimPressed();
  Seconds(0.1f);
  EXPECT_EQ(menu->oscillatorMultiplier, 4);
  // The multiplier applies to the bonus too: (40 + 15) x 4 = 220, where 40 x 4 + 15 would be 175.
  EXPECT_EQ(credited, (std::vector<int>{220}));
  engine::Time::setTimeScale(1);
}

TEST_F(WinMenuTest, AWinWithoutRewardOffersOnlyTheNextButton) {
  menu->OnShow(std::any(Progression::Win(0, false, 0)));
  Seconds(1);
  EXPECT_TRUE(Part(menu, "NextButton")->activeInHierarchy());
  for (const char* part : {"ClaimButton", "RewardButton", "ClaimNoThanksButton", "Oscillator"}) {
    EXPECT_FALSE(Part(menu, part)->activeInHierarchy()) << part;
  }
  EXPECT_TRUE(credited.empty());
}

TEST_F(WinMenuTest, TheBonusWinClaimAddsNineTimesTheCollectedGems) {
  auto* bonus = Build<BonusWinMenu>("ui/screens/BonusWinMenu");
  gems->currentLevelGemsCollected = 7;
  bonus->OnShow();
  Seconds(3);
  EXPECT_EQ(TextOf(bonus, "CollectedGroup/GemGroup/Text"), "7");
  EXPECT_EQ(TextOf(bonus, "ClaimButton/Text"), "CLAIM <size=80%>x</size>10");
  Tap(bonus, "ClaimButton");
  // The 7 collected gems are the first of the ten shares on the button, so the claim adds the
  // other nine: 7 x 9 = 63.
  EXPECT_EQ(credited, (std::vector<int>{63}));
  EXPECT_FALSE(bonus->Showing());
}

TEST_F(WinMenuTest, ABonusWinOfNothingOffersNoClaimAndShowsNoGems) {
  auto* bonus = Build<BonusWinMenu>("ui/screens/BonusWinMenu");
  gems->currentLevelGemsCollected = 0;
  bonus->OnShow();
  Seconds(3);
  EXPECT_FALSE(Part(bonus, "ClaimButton")->activeInHierarchy());
  EXPECT_TRUE(Part(bonus, "NoThanksButton")->activeInHierarchy()) << "the way on comes at once";
  bonus->OnClaimPressed();  // a stray claim pays nothing and shows nothing
  EXPECT_TRUE(credited.empty());
}

// Back takes the plain reward, whether the buttons are up yet or not, and only once.
TEST_F(WinMenuTest, TheBackKeyTakesThePlainReward) {
  for (float wait : {0.2f, 2.6f}) {
    credited.clear();
    menu->OnShow(std::any(Progression::Win(40, true, 15)));
    Seconds(wait);
    EXPECT_TRUE(menu->HandleBackButton());
    EXPECT_TRUE(menu->HandleBackButton());
    Seconds(2);
    EXPECT_EQ(credited, (std::vector<int>{55})) << "back after " << wait << " s";
  }
}
