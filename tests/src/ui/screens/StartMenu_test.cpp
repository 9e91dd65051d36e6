/*
 * Checks the start menu's bottom bar: which buttons are locked, when a badge shows and how the bar
 * slides in. The fixture supplies a config through CommonUi, with the bar starting at level 3 and
 * buttons that unlock at levels 3 and 10. Show() sets the level before it calls OnShow with the
 * slide's delay, because lock states and the slide depend on that level.
 */
#include "ui/screens/StartMenu.h"

#include "engine/ui/Button.h"
#include "src/ui/ScreenFixture.h"
#include "ui/screens/CommonUi.h"

namespace {

using Type = StartMenu::BottomButton;

class StartMenuTest : public ui_test::ScreenTest {
 protected:
  void SetUp() override {
    config.startMenuMinLevel = 3;
    config.startMenuBottomButtons = {{Type::RATE, 3}, {Type::CHALLENGE, 10}};
    common = engine::GameObject::Create("Common")->AddComponent<CommonUi>();
    common->config = &config;
    menu = Build<StartMenu>("ui/screens/StartMenu");
    ASSERT_TRUE(menu);
  }
  // The delay is a float parameter so that std::any holds a float even for a plain 0;
  // std::any_cast needs the exact type.
  void Show(int level, float delay = 0.3f) {
    levels->commonLevelNumber = level;
    menu->OnShow(std::any(delay));
    Frame();
  }
  engine::GameObject* Button(int record) {
    // The bar's child 0 is not a configured button, so record 0 is child 1 and record 1 is child
    // 2.
    return &Part(menu, "ButtonsBar")->transform().GetChild(record + 1)->gameObject();
  }
  float BarY() { return PartOf<engine::UiRect>(menu, "ButtonsBar")->anchoredPosition.y; }

  CommonUiConfig config;
  CommonUi* common = nullptr;
  StartMenu* menu = nullptr;
};

}  // namespace

TEST_F(StartMenuTest, ButtonsLockBelowTheirLevelAndCarryNoBadgeThen) {
  // Level 7 lies between the two unlock levels: the rate button (3) is open and the challenges
  // button (10) is locked.
  Show(7);
  engine::GameObject* challenges = Button(1);
  for (const char* part : {"LockedBase", "LockIcon", "LockText"}) {
    EXPECT_TRUE(Part(challenges, part)->activeSelf()) << part;
  }
  for (const char* part : {"Base", "Text", "Icon", "Shine"}) {
    EXPECT_FALSE(Part(challenges, part)->activeSelf()) << part;
  }
  EXPECT_EQ(TextOf(challenges, "LockText"), "Level 10");
  EXPECT_FALSE(challenges->GetComponent<engine::Button>()->interactable());
  EXPECT_FALSE(Part(challenges, "Notifications/Badge")->activeSelf());

  engine::GameObject* rate = Button(0);
  EXPECT_TRUE(Part(rate, "Base")->activeSelf());
  EXPECT_FALSE(Part(rate, "LockedBase")->activeSelf());
  EXPECT_TRUE(rate->GetComponent<engine::Button>()->interactable());
}

TEST_F(StartMenuTest, ABadgeShowsOnlyOnAnUnlockedChallengesButton) {
  StartMenu::BottomButtonData challenges{Type::CHALLENGE, 5};
  StartMenu::BottomButtonData rate{Type::RATE, 0};
  // The second argument is the lock state. A count of 1 needs the challenges type, an unlocked
  // button and a true third argument; changing one of them gives 0.
  EXPECT_EQ(StartMenu::BadgeCount(challenges, false, true), 1);
  EXPECT_EQ(StartMenu::BadgeCount(challenges, true, true), 0);
  EXPECT_EQ(StartMenu::BadgeCount(challenges, false, false), 0);
  EXPECT_EQ(StartMenu::BadgeCount(rate, false, true), 0);
  // The unlock level itself is open: with a minimum of 5, level 4 is locked and level 5 is not.
  EXPECT_TRUE(StartMenu::IsLocked(4, challenges));
  EXPECT_FALSE(StartMenu::IsLocked(5, challenges));
}

TEST_F(StartMenuTest, TheBarSlidesInFromTheConfiguredLevelAndIsBuiltOnce) {
  Show(2);
  float hidden = BarY();
  Seconds(1);
  EXPECT_EQ(BarY(), hidden);  // level 2: stays below the screen

  menu->OnHide();
  Show(3);
  Seconds(0.25f);
  EXPECT_EQ(BarY(), hidden);  // still waiting out its 0.3 s
  // About 0.65 seconds in all: after the 0.3 second delay the slide has had time to end exactly on
  // its resting position.
  Seconds(0.4f);
  EXPECT_GT(BarY(), hidden);
  EXPECT_EQ(BarY(), menu->buttonsBarInitialY);
  // The bar hides fully: its top stays below the screen's bottom edge.
  EXPECT_LE(hidden + menu->buttonsBarHeight, 0);

  int children = Part(menu, "ButtonsBar")->transform().childCount();
  // Shown again without a hide, the menu reuses its buttons: an unchanged child count rules out a
  // second set.
  Show(3, 0);
  EXPECT_EQ(Part(menu, "ButtonsBar")->transform().childCount(), children);
}
