/*
 * Runs the UI manager with a full set of screens and checks which ones are up as the game moves
 * from ready to play, win, fail, revive and bonus. Tests act through bus events, taps, the back
 * key or direct calls, then compare the manager's stack of shown elements and a text trace of
 * events and show or hide steps. The trace fixes the order of steps, and waits on either side of a
 * delay pin down when a screen appears. Game state, input and log checks cover what the trace
 * doesn't hold.
 */
#include "ui/screens/UiManager.h"

#include <sstream>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/events/ProgressionEvents.h"
#include "engine/platform/HostActivity.h"
#include "engine/platform/Input.h"
#include "engine/ui/VariableJoystick.h"
#include "progression/LevelManager.h"
#include "src/ui/UiManagerFixture.h"
#include "ui/framework/Flash.h"
#include "ui/framework/WaitOverlay.h"
#include "ui/hud/GemGroup.h"
#include "ui/hud/KeyGroup.h"
#include "ui/hud/ProgressBar.h"
#include "ui/hud/ScoreGroup.h"
#include "ui/screens/BonusLevelGroup.h"
#include "ui/screens/BonusWinMenu.h"
#include "ui/screens/ChallengeStartMenu.h"
#include "ui/screens/ChallengesMenu.h"
#include "ui/screens/FailMenu.h"
#include "ui/screens/InGameMenu.h"
#include "ui/screens/LevelNumberIndicator.h"
#include "ui/screens/MessageBox.h"
#include "ui/screens/SettingsMenu.h"
#include "ui/screens/StartMenu.h"
#include "ui/screens/WinMenu.h"

using engine::GameObject;
using engine::Input;
namespace Progression = Events::Progression;

namespace {

// Builds the scene the manager works on: the canvas elements, the gem and key groups under a
// stretched Inventory, and a GameManager whose state tells whether a tap started the level.
class UiManagerFlow : public ui_test::UiManagerTest {
 protected:
  void SetUp() override {
    engine::HostActivity::ResetRecord();
    game = GameObject::Create("GameManager")->AddComponent<GameManager>();
    joystick = Element(canvas, "Variable Joystick", {576, 1280});
    joystick->AddComponent<engine::VariableJoystick>();
    GameObject* inventory = GameObject::Create("Inventory");
    inventory->transform().SetParent(&canvas->transform(), false);
    inventory->AddComponent<engine::UiRect>()->SetStretch();
    gems = AddElement<GemGroup>("Gems", inventory);
    keys = AddElement<KeyGroup>("Keys", inventory);
    AddElement<ProgressBar>("ProgressBar");
    AddElement<ScoreGroup>("ScoreGroup");
    AddElement<LevelNumberIndicator>("LevelNumberIndicator");
    AddElement<BonusLevelGroup>("BonusLevelGroup");
    start = AddElement<StartMenu>("StartMenu");
    AddElement<ChallengeStartMenu>("ChallengeStartMenu");
    AddElement<InGameMenu>("InGameMenu");
    AddElement<WinMenu>("WinMenu");
    AddElement<BonusWinMenu>("BonusWinMenu");
    AddElement<FailMenu>("FailMenu");
    AddElement<ChallengesMenu>("ChallengesMenu");
    settings = AddElement<SettingsMenu>("SettingsMenu");
    AddElement<MessageBox>("MessageBox");
    flash = AddElement<Flash>("Flash");
    AddElement<WaitOverlay>("WaitOverlay");
    // Tracing begins before the manager starts, so the first TraceLines() of a test holds the Init
    // event and the screens it brought up.
    EventManager::SetTrace(&trace);
    manager = StartManager<UiManager>();
  }
  // The event manager holds a pointer to this fixture's stream, so it must let go before the
  // fixture is destroyed.
  void TearDown() override { EventManager::SetTrace(nullptr); }

  // Type names in stack order, with the element shown last at the back.
  std::vector<std::string> Stack() const {
    std::vector<std::string> names;
    for (auto& e : manager->stack) names.push_back(e->TypeName());
    return names;
  }
  // Returns the lines written since the previous call and empties the trace. Tests therefore also
  // call it just to drop lines they don't care about. The string stream reads its own copy, so
  // clearing the trace afterwards loses nothing.
  std::vector<std::string> TraceLines() {
    std::vector<std::string> lines;
    std::istringstream in(trace.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    trace.str("");
    return lines;
  }
  // The default point lies on the joystick's area and clear of other controls, so on the ready
  // screen it means "start the level".
  void Tap(engine::Vec2 at = {288, 400}) {
    Down(at);
    Up(at);
  }

  std::ostringstream trace;
  GameManager* game = nullptr;
  UiManager* manager = nullptr;
  GameObject* joystick = nullptr;
  GemGroup* gems = nullptr;
  KeyGroup* keys = nullptr;
  StartMenu* start = nullptr;
  SettingsMenu* settings = nullptr;
  Flash* flash = nullptr;
};

TEST_F(UiManagerFlow, ACommonLevelGoesFromTheReadyScreenToPlayOnATap) {
  EXPECT_EQ(TraceLines(), (std::vector<std::string>{"event Events.Core.Init", "ui show StartMenu",
                                                    "ui show LevelNumberIndicator"}));
  EXPECT_TRUE(gems->IsShowing());
  EXPECT_FALSE(keys->IsShowing());
  // StartMenu takes its delay as a std::any argument, so an empty error log shows that the manager
  // passed one it could use.
  EXPECT_TRUE(log.Errors().empty()) << "the start menu got its delay";

  Tap();  // on the joystick's area: the play field
  ASSERT_EQ(game->GetState(), GameManager::State::PLAYING);
  EXPECT_EQ(TraceLines(),
            (std::vector<std::string>{"event Events.Progression.Start", "ui hide StartMenu"}));
  // The in-game menu waits about half a second after the start: nothing at 0.45 seconds, shown by
  // 0.55. The level number stays up throughout, so it lies below the menu in the stack.
  Seconds(0.45f);
  EXPECT_TRUE(TraceLines().empty());
  Seconds(0.1f);
  EXPECT_EQ(TraceLines(), (std::vector<std::string>{"ui show InGameMenu"}));
  EXPECT_EQ(Stack(), (std::vector<std::string>{"LevelNumberIndicator", "InGameMenu"}));
}

TEST_F(UiManagerFlow, ATapStartsTheLevelOnlyOnTheReadyScreensOwnElements) {
  // The stack step is a plain function pointer, so a case can't capture anything and gets the
  // manager as its argument. The last four cases each put up one element that isn't part of the
  // ready screen, which is enough to refuse the start.
  struct Case {
    const char* name;
    void (*stack)(UiManager&);
    bool starts;
  } cases[] = {
      {"empty stack", [](UiManager& m) { m.stack.clear(); }, true},
      {"start menu and level number", [](UiManager&) {}, true},
      {"HUD groups on the ready screen",
       [](UiManager& m) {
         m.Show<ProgressBar>(false, false, 1);
         m.Show<ScoreGroup>(false, false, 1);
         m.Show<GemGroup>(false, false, 1);
         m.Show<KeyGroup>(false, false, 1);
       },
       true},
      {"challenge start and bonus banner",
       [](UiManager& m) {
         m.stack.clear();
         m.Show<ChallengeStartMenu>(false, false, 1);
         m.Show<BonusLevelGroup>(false, false, 1);
       },
       true},
      {"message box", [](UiManager& m) { m.ShowMessage("Hello"); }, false},
      {"settings menu", [](UiManager& m) { m.ShowSettingsMenu(); }, false},
      {"challenges menu", [](UiManager& m) { m.ShowChallengesMenu(); }, false},
      {"in-game menu", [](UiManager& m) { m.Show<InGameMenu>(false, false, 1); }, false},
  };
  for (const Case& c : cases) {
    // Init puts the ready screen up again, so a case changes that screen and not what the case
    // before it left.
    bus->Call<Events::Core::Init>();
    c.stack(*manager);
    EXPECT_EQ(manager->CanStartGame(), c.starts) << c.name;
  }
}

TEST_F(UiManagerFlow, ATapOnAControlOrWhileAMessageIsUpDoesNotStartTheLevel) {
  // The offset counts from the canvas centre with y upwards: 640 - 400 = 240, so the tap below
  // hits the button's middle.
  Element(start->gameObject(), "Button", {200, 100}, {0, -400});
  Tap({288, 240});  // on the button
  EXPECT_EQ(game->GetState(), GameManager::State::READY_TO_PLAY);

  manager->ShowMessage("Hello");
  Step(30);
  Tap();
  EXPECT_EQ(game->GetState(), GameManager::State::READY_TO_PLAY);
  // The same tap that was refused under the box starts the level once the box is gone, so the box
  // was the only obstacle.
  manager->HandleBackButtonPress();  // the box closes
  Step(30);
  Tap();
  EXPECT_EQ(game->GetState(), GameManager::State::PLAYING);
}

TEST_F(UiManagerFlow, TheBackKeyClosesTheSettingsMenuFirstThenLeavesItToTheApp) {
  manager->ShowSettingsMenu();
  Step(30);
  EXPECT_FALSE(Shown(start));
  ASSERT_EQ(Stack().back(), "SettingsMenu");

  // Press and release each get a frame of their own, so that the manager's update can see the key
  // go down.
  Input::FeedKey(engine::Key::Escape, true);
  Frame();
  Input::FeedKey(engine::Key::Escape, false);
  Frame();
  Step(30);
  EXPECT_FALSE(Shown(settings));
  EXPECT_TRUE(Shown(start));
  // A count of 0 means the menu used up the key press and the app was not sent to the background.
  EXPECT_EQ(engine::HostActivity::moveTaskToBackCount(), 0);

  // False tells the caller that nothing was closed and the key is still free to use. With the wait
  // overlay up the answer is true, though no menu closes.
  EXPECT_FALSE(manager->HandleBackButtonPress());
  manager->OnAdRequested();
  EXPECT_TRUE(manager->HandleBackButtonPress()) << "the wait overlay swallows the back key";
}

TEST_F(UiManagerFlow, AWinFlashesWithoutTouchingTheStackThenShowsTheWinMenu) {
  Tap();
  Seconds(0.6f);
  std::vector<std::string> before = Stack();
  bus->Call(Progression::Win(5, true, 2));
  // Call() runs its listeners before it returns, so with no frame in between the flash is already
  // at alpha 0.75 and the win menu has replaced everything on the stack. The flash never appears
  // in the stack, which is why its end changes nothing there.
  EXPECT_TRUE(flash->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(Alpha(flash), 0.75f);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"WinMenu"}));
  EXPECT_NE(before, Stack());
  Seconds(0.32f);
  EXPECT_FALSE(flash->gameObject()->activeSelf());
  EXPECT_EQ(Stack(), (std::vector<std::string>{"WinMenu"}));
}

TEST_F(UiManagerFlow, AFailShowsTheFailMenuAfterAPauseAndAReviveReturnsToPlay) {
  Tap();
  Seconds(0.6f);
  TraceLines();
  bus->Call(Progression::Fail(40, true));
  // The play screens go at once, but the fail menu is still missing after 0.55 seconds and arrives
  // by 0.65.
  Seconds(0.55f);
  EXPECT_EQ(TraceLines(), (std::vector<std::string>{
                              "event Events.Progression.Fail progressPercent=40 canRevive=true",
                              "ui hide InGameMenu", "ui hide LevelNumberIndicator"}));
  Seconds(0.1f);
  EXPECT_EQ(TraceLines(), (std::vector<std::string>{"ui show FailMenu"}));
  // FailMenu reads its percentage and revival flag from the Fail record handed to OnShow, so the
  // record has to survive the pause.
  EXPECT_TRUE(log.Errors().empty()) << "the fail menu got its record";

  bus->Call<Progression::Revive>();
  // A revive needs no wait: the whole swap happens inside the call, and the in-game menu is shown
  // before the fail menu is hidden.
  EXPECT_EQ(TraceLines(),
            (std::vector<std::string>{"event Events.Progression.Revive", "ui show InGameMenu",
                                      "ui hide FailMenu", "ui show LevelNumberIndicator"}));
}

TEST_F(UiManagerFlow, ABonusLevelShowsItsBannerAndTheWayOutAndEndsOnTheBonusWinMenu) {
  auto* levels = GameObject::Create("LevelManager")->AddComponent<LevelManager>();
  // Only the component's updates are switched off; the bonus flag can still be read from it.
  levels->setEnabled(false);  // its loading step is not wanted here
  levels->bonusActivated = true;
  TraceLines();
  bus->Call<Events::Core::Init>();
  // On a bonus level Init shows nothing within the call, unlike a common level, where the start
  // menu comes up at once. The banner follows within a quarter of a second.
  EXPECT_EQ(TraceLines(), (std::vector<std::string>{"event Events.Core.Init"}));
  Seconds(0.25f);
  EXPECT_EQ(TraceLines(), (std::vector<std::string>{"ui show BonusLevelGroup"}));

  Tap();  // the in-game controls come too: the skip-level button is the only way on
  Seconds(0.6f);
  // No hide line for the banner here: it stays up beside the in-game menu after play begins.
  EXPECT_EQ(TraceLines(),
            (std::vector<std::string>{"event Events.Progression.Start", "ui show InGameMenu"}));

  // A win while the banner is up takes it away at once; its routine then leaves it alone.
  bus->Call(Progression::Win(0, false, 0));
  EXPECT_EQ(TraceLines(),
            (std::vector<std::string>{
                "event Events.Progression.Win reward=0 perfect=false perfectReward=0",
                "ui hide InGameMenu", "ui hide BonusLevelGroup", "ui show BonusWinMenu"}));
  // Two silent seconds show that the banner is not hidden a second time.
  Seconds(2);
  EXPECT_TRUE(TraceLines().empty());
}

}  // namespace
