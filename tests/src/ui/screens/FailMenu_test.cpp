#include "ui/screens/FailMenu.h"

#include "core/SceneTransitionManager.h"
#include "core/events/CoreEvents.h"
#include "engine/core/Time.h"
#include "src/ui/ScreenFixture.h"

namespace Progression = Events::Progression;

namespace {

class FailMenuTest : public ui_test::ScreenTest {
 protected:
  void SetUp() override {
    menu = Build<FailMenu>("ui/screens/FailMenu");
    ASSERT_TRUE(menu);
    bus->AddListener<Progression::Revive>(this, [this] { ++revives; });
    bus->Call<Progression::Start>();
  }
  void Show(int percent, bool canRevive) {
    menu->OnShow(std::any(Progression::Fail(percent, canRevive)));
    Frame();
  }
  bool Offered() const {
    auto* group = PartOf<engine::OpacityGroup>(menu, "SecondChance");
    // Half-faded doesn't count: the offer must be fully opaque and take taps.
    return group->hitTest && group->alpha == 1;
  }

  FailMenu* menu = nullptr;
  int revives = 0;
};

}  // namespace

TEST_F(FailMenuTest, TheSecondChanceIsOfferedAtMostTwicePerLevel) {
  Show(40, true);
  EXPECT_TRUE(Offered());
  Tap(menu, "SecondChance/AdButton");
  EXPECT_EQ(revives, 1);
  Show(40, true);
  EXPECT_TRUE(Offered());
  Tap(menu, "SecondChance/AdButton");
  EXPECT_EQ(revives, 2);

  Show(40, true);  // a third death in the level
  EXPECT_FALSE(Offered());
  Tap(menu, "SecondChance/AdButton");
  EXPECT_EQ(revives, 2);

  bus->Call<Progression::Start>();  // a new level, or a restart
  Show(40, true);
  EXPECT_TRUE(Offered());
}

TEST_F(FailMenuTest, ALevelThatForbidsRevivalOffersNothing) {
  Show(0, false);
  EXPECT_FALSE(Offered());
  EXPECT_EQ(TextOf(menu, "ProgressInfo"), "");
  Show(73, true);
  EXPECT_EQ(TextOf(menu, "ProgressInfo"), "73% Completed");
  EXPECT_EQ(TextOf(menu, "Banner/Texts/Text"), "Level\nFailed");
  EXPECT_EQ(TextOf(menu, "DeclineButton/Text"), "Tap to restart");
}

// The offer runs on unscaled time: it expires while the game is paused.
TEST_F(FailMenuTest, TheOfferExpiresAfterTenUnscaledSeconds) {
  engine::Time::setTimeScale(0);
  Show(40, true);
  // 9.8 of the 10 seconds leave 0.2, so the circle is filled to 0.2 / 10 = 0.02.
  Seconds(9.8f);
  EXPECT_TRUE(Offered());
  EXPECT_NEAR(PartOf<engine::Image>(menu, "SecondChance/HeartGroup/Circle")->fillAmount, 0.02f,
              0.01f);
  // At 10.1 seconds taps are refused at once, while the fade to alpha 0 still has up to 0.4
  // seconds to finish.
  Seconds(0.3f);
  auto* group = PartOf<engine::OpacityGroup>(menu, "SecondChance");
  EXPECT_FALSE(group->hitTest);
  Seconds(0.4f);
  EXPECT_EQ(group->alpha, 0);
  Tap(menu, "SecondChance/AdButton");
  EXPECT_EQ(revives, 0);
  // The scale is static state, so it goes back to 1 for the tests that follow.
  engine::Time::setTimeScale(1);
}

// One back press must not throw the second chance away: while it is on offer, back only
// declines it; after that (or once it ran out), back restarts like the decline button.
TEST_F(FailMenuTest, TheBackKeyDeclinesTheOfferBeforeItRestarts) {
  engine::GameObject::Create("Transition")->AddComponent<SceneTransitionManager>();
  int restarts = 0;
  bus->AddListener<Events::Core::End>(this, [&] { ++restarts; });
  struct Case {
    float waitFirst;  // unscaled seconds before the first press
    int restartsAfterFirst;
  };
  for (const Case& c : {Case{0.5f, 0}, Case{10.5f, 1}}) {
    restarts = 0;
    bus->Call<Progression::Start>();
    Show(40, true);
    Seconds(c.waitFirst);
    EXPECT_TRUE(menu->HandleBackButton());
    Seconds(1);
    EXPECT_EQ(restarts, c.restartsAfterFirst) << "first press after " << c.waitFirst << " s";
    EXPECT_FALSE(PartOf<engine::OpacityGroup>(menu, "SecondChance")->hitTest);
    Tap(menu, "SecondChance/AdButton");
    EXPECT_EQ(revives, 0) << "a declined offer takes no tap";
    if (restarts == 0) {
      menu->HandleBackButton();
      Seconds(1);
      EXPECT_EQ(restarts, 1);
    }
  }
}
