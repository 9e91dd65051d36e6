/*
 * Follows a console line from input to command, log and history. DebugConsole::Execute passes the
 * line to the CommandRegistry, logs it with its answer and remembers it; a line run directly on
 * the registry reaches the log but not the history. The registry, log and history are static, so
 * the fixture empties them before adding its own commands. Those commands write to fixture fields,
 * which shows whether a line really took effect.
 */
#include "devtools/DebugConsole.h"

#include "common/RuntimeFixture.h"
#include "devtools/DebugShortcuts.h"
#include "engine/platform/CommandRegistry.h"

using engine::CommandRegistry;

namespace {

class DevConsole : public testing_support::RuntimeTest {
 protected:
  DevConsole() {
    // The clearing has to come first, since it would otherwise wipe out the commands added below.
    CommandRegistry::Clear();
    DebugConsole::ClearLog();
    DebugConsole::ClearHistory();
    DebugShortcuts::Clear();
    console = engine::GameObject::Create("DevTools")->AddComponent<DebugConsole>();
    // The last argument is the group, which makes the full name progression.addgems; the short
    // name addgems finds the same command.
    CommandRegistry::Add(
        "addgems", "Adds gems", [this](int n) { gems += n; }, "progression");
    CommandRegistry::Add(
        "speed", "Sets the speed", [this](float v) { speed = v; }, "debug");
  }
  ~DevConsole() override {
    // The commands capture this fixture, so they must not stay registered after it is gone.
    CommandRegistry::Clear();
    DebugShortcuts::Clear();
  }

  std::vector<std::string> LogTexts() const {
    std::vector<std::string> texts;
    for (const auto& line : DebugConsole::logLines()) texts.push_back(line.text);
    return texts;
  }

  DebugConsole* console = nullptr;
  int gems = 0;
  float speed = 0;
};

TEST_F(DevConsole, RunsTheRegistryAndLogsEveryLineWithItsAnswer) {
  Step();  // Start: without a loading queue the console registers its commands at once
  EXPECT_TRUE(DebugConsole::Execute("progression.addgems 50").ok);
  EXPECT_TRUE(DebugConsole::Execute("addgems 5").ok);
  // The full and the short name both reached the command: 50 + 5.
  EXPECT_EQ(gems, 55);
  // A line run elsewhere (a shortcut, a launch line) shows in the same log.
  CommandRegistry::Run("help reset");
  // Each line is echoed behind "> ". The addgems lines have no answer of their own, while help
  // adds one.
  EXPECT_EQ(LogTexts(), (std::vector<std::string>{"> progression.addgems 50", "> addgems 5",
                                                  "> help reset", "reset: Resets the scene"}));
  // The help line is absent because it did not go through Execute.
  EXPECT_EQ(DebugConsole::history(),
            (std::vector<std::string>{"progression.addgems 50", "addgems 5"}));
}

TEST_F(DevConsole, BadArgumentsAreAClearMessageAndChangeNothing) {
  struct Case {
    const char* line;
    const char* message;
  };
  // Covers values out of range, text that is not a number, a missing argument, an unknown name and
  // an empty line. 1e309 exceeds even the largest double, about 1.8e308, so it has to be refused
  // for a float as well.
  const Case cases[] = {
      {"addgems 99999999999999999999",
       "Argument 1 of progression.addgems must be an int, got \"99999999999999999999\""},
      {"addgems 1e309", "Argument 1 of progression.addgems must be an int, got \"1e309\""},
      {"addgems \"\"", "Argument 1 of progression.addgems must be an int, got \"\""},
      {"speed 1e309", "Argument 1 of debug.speed must be a float, got \"1e309\""},
      {"addgems",
       "Command progression.addgems takes 1 argument(s), got 0; usage: "
       "progression.addgems <int>: Adds gems"},
      {"nothing", "Unknown command \"nothing\"; \"help\" lists the commands"},
      {"", "No command given"},
  };
  for (const Case& c : cases) {
    engine::CommandResult result = DebugConsole::Execute(c.line);
    EXPECT_FALSE(result.ok) << c.line;
    EXPECT_EQ(result.message, c.message);
    // The failure is also the newest log entry, marked as an error.
    EXPECT_EQ(DebugConsole::logLines().back().kind, DebugConsole::LogLine::Kind::Error);
  }
  // None of the refused lines got as far as calling a command.
  EXPECT_EQ(gems, 0);
  // A negative amount is a number like any other: what it means is the command's affair.
  EXPECT_TRUE(DebugConsole::Execute("addgems -1").ok);
  EXPECT_EQ(gems, -1);
}

TEST_F(DevConsole, HistoryBrowsesBackAndForthAndCompletionFillsAUniqueName) {
  DebugConsole::Execute("addgems 1");
  DebugConsole::Execute("speed 2");
  // Browsing starts past the newest entry, so the first step back gives the line run last.
  EXPECT_EQ(DebugConsole::BrowseHistory(-1), "speed 2");
  EXPECT_EQ(DebugConsole::BrowseHistory(-1), "addgems 1");
  EXPECT_EQ(DebugConsole::BrowseHistory(-1), "addgems 1");  // the oldest stays
  EXPECT_EQ(DebugConsole::BrowseHistory(1), "speed 2");
  EXPECT_EQ(DebugConsole::BrowseHistory(1), "");  // past the newest: an empty line

  std::string input = "add";
  // The typed text matches the short name, but the completion offers the full one.
  EXPECT_EQ(DebugConsole::Complete(input), std::vector<std::string>{"progression.addgems"});
  // A single match replaces the input and adds a space, ready for the argument.
  EXPECT_EQ(input, "progression.addgems ");
  input = "progression.";
  EXPECT_EQ(DebugConsole::Complete(input).size(), 1u);
  input = "";
  EXPECT_GT(DebugConsole::Complete(input).size(), 2u);  // everything; the input stays
  EXPECT_EQ(input, "");
}

TEST_F(DevConsole, ShortcutsRestWhileTheWindowIsOpen) {
  // The console registers its commands in its first frame, and debug.console is needed below.
  Step();
  EXPECT_FALSE(DebugConsole::IsVisible());
  CommandRegistry::Run("debug.console");
  EXPECT_TRUE(DebugConsole::IsVisible());
  // ASSERT is used because the next line calls the hook, which must be set by then.
  ASSERT_TRUE(DebugShortcuts::consoleVisible);
  EXPECT_TRUE(DebugShortcuts::consoleVisible());
  // Visibility is static state, so the window is closed again for the tests that follow.
  DebugConsole::SetVisible(false);
}

}  // namespace
