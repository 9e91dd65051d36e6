/*
 * Registers a few commands, passes typed lines to CommandRegistry::Run and checks the ok flag, the
 * exact message and the effect on the fixture's own fields. The registry is static and shared
 * between tests, so SetUp clears it and fills it again, and TearDown empties it because two of the
 * commands capture the fixture, which does not outlive its test. Between them the commands take an
 * int, nothing at all, or a string, a float and a bool.
 */
#include "engine/platform/CommandRegistry.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "common/RuntimeFixture.h"

using namespace engine;
using testing_support::RuntimeTest;

namespace {

class Commands : public RuntimeTest {
 protected:
  void SetUp() override {
    CommandRegistry::Clear();
    // The argument types come from the lambda's parameters; they drive both the parsing and the
    // <int> in the usage text.
    CommandRegistry::Add(
        "level", "Loads the desired level", [this](int level) { loaded.push_back(level); },
        "progression");
    CommandRegistry::Add("reset", "Resets the scene", [this] { ++resets; });
    CommandRegistry::Add(
        "tune", "Sets a tunable",
        [](std::string name, float value, bool live) {
          // std::to_string(2.5f) is "2.500000", and four characters of it leave "2.50". The
          // returned string becomes the result's message.
          return name + "=" + std::to_string(value).substr(0, 4) + (live ? " live" : "");
        },
        "dev");
  }
  void TearDown() override { CommandRegistry::Clear(); }

  std::vector<int> loaded;
  int resets = 0;
};

TEST_F(Commands, RunsByPlainOrQualifiedName) {
  EXPECT_TRUE(CommandRegistry::Run("level 7").ok);
  // Blanks around and between the words do not count.
  EXPECT_TRUE(CommandRegistry::Run("  progression.level   -3 ").ok);
  EXPECT_TRUE(CommandRegistry::Run("reset").ok);
  EXPECT_EQ(loaded, (std::vector<int>{7, -3}));
  EXPECT_EQ(resets, 1);
}

TEST_F(Commands, TypedArgumentsAndResults) {
  CommandResult result = CommandRegistry::Run("dev.tune \"run speed\" 2.5 true");
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.message, "run speed=2.50 live");
  // A bool may also be written as a digit: 0 is false here, so " live" is missing.
  EXPECT_EQ(CommandRegistry::Run("tune x 1 0").message, "x=1.00");
}

TEST_F(Commands, MistakesAreMessagesNotCrashes) {
  struct Case {
    const char* line;
    const char* message;
  };
  // A number must use up the whole word and fit its type: "7.5" is not cut down to 7, and
  // 99999999999 is refused rather than wrapped round.
  const Case cases[] = {
      {"", "No command given"},
      {"lvl 7", "Unknown command \"lvl\"; \"help\" lists the commands"},
      {"ui.level 7", "Unknown command \"ui.level\"; \"help\" lists the commands"},
      {"level",
       "Command progression.level takes 1 argument(s), got 0; usage: progression.level "
       "<int>: Loads the desired level"},
      {"level seven", "Argument 1 of progression.level must be an int, got \"seven\""},
      {"level 7.5", "Argument 1 of progression.level must be an int, got \"7.5\""},
      {"level 99999999999", "Argument 1 of progression.level must be an int, got \"99999999999\""},
      {"tune x fast true", "Argument 2 of dev.tune must be a float, got \"fast\""},
      {"tune x 1 yes", "Argument 3 of dev.tune must be a bool, got \"yes\""},
      {"tune \"x 1 true", "Unclosed quotation mark in \"tune \"x 1 true\""},
  };
  for (const Case& c : cases) {
    CommandResult result = CommandRegistry::Run(c.line);
    EXPECT_FALSE(result.ok) << c.line;
    EXPECT_EQ(result.message, c.message) << c.line;
  }
  // The arguments are checked before the command is called, so none of the bad lines reached it.
  EXPECT_TRUE(loaded.empty());
}

TEST_F(Commands, AThrowingCommandReportsFailure) {
  CommandRegistry::Add("fail", "Throws", [] { throw std::runtime_error("no level loaded"); });
  CommandResult result = CommandRegistry::Run("fail");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, "Command fail failed: no level loaded");
}

TEST_F(Commands, SameNameInTwoNamespacesNeedsQualifying) {
  int uiLevels = 0;
  CommandRegistry::Add(
      "level", "Shows the level label", [&](int) { ++uiLevels; }, "ui");
  // The plain name fits both commands, so neither is picked. The count of 1 below comes from the
  // qualified call alone.
  CommandResult result = CommandRegistry::Run("level 2");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, "Command \"level\" is ambiguous: progression.level ui.level");
  EXPECT_TRUE(CommandRegistry::Run("ui.level 2").ok);
  EXPECT_EQ(uiLevels, 1);
}

TEST_F(Commands, ReRegisteringReplacesAndOwnersTakeTheirCommandsAlong) {
  CommandRegistry::Add("reset", "Resets the scene", [this] { resets += 10; });
  CommandRegistry::Run("reset");
  // 10 and not 11: the new command took the place of the old one.
  EXPECT_EQ(resets, 10);

  GameObject* manager = GameObject::Create("Manager");
  CommandRegistry::Add(
      "win", "Wins the current level", [] {}, "progression", manager);
  EXPECT_TRUE(CommandRegistry::Run("win").ok);
  Destroy(manager);
  // Lets the destruction of the owner take effect, and its command goes with it.
  Step();
  EXPECT_FALSE(CommandRegistry::Run("win").ok);
  EXPECT_TRUE(CommandRegistry::Remove("reset"));
  // The second removal finds nothing left and says so.
  EXPECT_FALSE(CommandRegistry::Remove("reset"));
}

TEST_F(Commands, HelpListsEveryCommand) {
  CommandResult all = CommandRegistry::Run("help");
  EXPECT_TRUE(all.ok);
  // Listed by full name, not in the order of registration, in which level came first.
  EXPECT_EQ(all.message,
            "dev.tune <string> <float> <bool>: Sets a tunable\n"
            "progression.level <int>: Loads the desired level\n"
            "reset: Resets the scene");
  EXPECT_EQ(CommandRegistry::Run("help level").message,
            "progression.level <int>: Loads the desired level");
  EXPECT_FALSE(CommandRegistry::Run("help nothing").ok);
}

}  // namespace
