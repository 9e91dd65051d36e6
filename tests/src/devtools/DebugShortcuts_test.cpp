/*
 * Presses keys on a DebugShortcuts component and checks which console commands and actions run,
 * which registrations are refused and what the help text lists. Shortcuts, commands and input are
 * static, so the fixture clears them on both sides of each test. A test registers its own
 * shortcuts on top of those the component brings, steps once, then presses keys and reads counters
 * or the error log.
 */
#include "devtools/DebugShortcuts.h"

#include <gtest/gtest.h>

#include "engine/platform/CommandRegistry.h"
#include "progression/GemManager.h"
#include "src/progression/ProgressionFixture.h"

using engine::Input;
using engine::Key;
using testing_support::ProgressionTest;

namespace {

class DebugShortcutsTest : public ProgressionTest {
 protected:
  DebugShortcutsTest() {
    DebugShortcuts::Clear();
    engine::CommandRegistry::Clear();
    Input::Reset();
    // Added after the clearing, because the component brings shortcuts of its own, R and U among
    // them.
    managers->AddComponent<DebugShortcuts>();
  }
  ~DebugShortcutsTest() override {
    // Commands and actions capture a test's locals by reference, so they must not outlast it.
    DebugShortcuts::Clear();
    engine::CommandRegistry::Clear();
    Input::Reset();
  }

  // Presses a key (with Shift when asked) for one frame.
  void Press(Key key, bool shift = false) {
    if (shift) Input::FeedKey(Key::LeftShift, true);
    Input::FeedKey(key, true);
    // Fed keys become the frame's state here, so this must come before the Step in which the
    // component looks at them.
    Input::BeginFrame();
    Step();
    Input::FeedKey(key, false);
    if (shift) Input::FeedKey(Key::LeftShift, false);
    // The release gets its own frame; without it a second Press of the same key would not be a new
    // press.
    Input::BeginFrame();
    Step();
  }
};

TEST_F(DebugShortcutsTest, GAddsAndShiftGSpendsAThousandGems) {
  auto* gems = managers->AddComponent<GemManager>();
  RunLoadingQueue();
  Press(Key::G);
  EXPECT_EQ(gems->GetGemCount(), 1000);
  Press(Key::G);
  // 1000 + 1000 - 1000 = 1000; had Shift been ignored, the count would be 3000.
  Press(Key::G, true);
  EXPECT_EQ(gems->GetGemCount(), 1000);
}

TEST_F(DebugShortcutsTest, RResetsAndUTogglesTheUiButNotWhileTheConsoleIsOpen) {
  int resets = 0, toggles = 0;
  engine::CommandRegistry::Add(
      "reset", "Resets the scene", [&] { ++resets; }, "");
  engine::CommandRegistry::Add(
      "toggleui", "Toggles UI visibility", [&] { ++toggles; }, "ui");
  // R is taken already, so this only logs an error, and the press below still runs "reset".
  DebugShortcuts::Add(Key::R, "level 1");
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"Key R already is a console shortcut and "
                                                   "command \"level 1\" can't be attached to it"});
  Step();
  Press(Key::R);
  Press(Key::U);
  Press(Key::U);
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(toggles, 2);
  DebugShortcuts::consoleVisible = [] { return true; };
  Press(Key::R);
  DebugShortcuts::consoleVisible = nullptr;
  EXPECT_EQ(resets, 1);
}

TEST_F(DebugShortcutsTest, AKeyKeepsItsFirstShortcut) {
  int first = 0, second = 0;
  DebugShortcuts::Add(Key::F5, "Reset", [&] { ++first; });
  DebugShortcuts::Add(Key::F5, "Other", [&] { ++second; });
  // The error's wording depends on what is being added: an action above, a console command here.
  DebugShortcuts::Add(Key::F5, "help");
  EXPECT_EQ(log.Errors(),
            (std::vector<std::string>{
                "Key F5 already is an action shortcut and the new action can't be attached to it",
                "Key F5 is registered as an action shortcut and console command \"help\" can't be "
                "attached to it"}));
  Step();
  Press(Key::F5);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
}

TEST_F(DebugShortcutsTest, NothingRunsWhileTheConsoleIsOpen) {
  int runs = 0;
  DebugShortcuts::Add(Key::F6, "Count", [&] { ++runs; });
  DebugShortcuts::consoleVisible = [] { return true; };
  Step();
  Press(Key::F6);
  // consoleVisible is static, so the test puts it back itself. The press made meanwhile is
  // dropped, not kept for later: runs ends at 1, not 2.
  DebugShortcuts::consoleVisible = nullptr;
  Press(Key::F6);
  EXPECT_EQ(runs, 1);
}

TEST_F(DebugShortcutsTest, HelpListsCommandsThenActions) {
  // The second command is the one run with Shift; the help joins the two with a slash.
  DebugShortcuts::Add(Key::G, "addgems 1000", "spendgems 1000");
  DebugShortcuts::Add(Key::F1, "level 1");
  DebugShortcuts::Add(Key::F2, "Show cursor", [] {});
  DebugShortcuts::Add(Key::F3, "Take screenshot", [] {});
  EXPECT_EQ(DebugShortcuts::_GetHelpString(),
            "R: reset\nU: toggleui\nG: addgems 1000 / spendgems 1000\nF1: level 1\nF2: Show "
            "cursor\nF3: Take screenshot");
}

}  // namespace
