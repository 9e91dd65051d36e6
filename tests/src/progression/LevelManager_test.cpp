/*
 * Checks which level is loaded next and how progress is kept. Each PreInit event makes the manager
 * pick a challenge, a due bonus or a common level, in that order, and announce it with LoadLevel,
 * which the fixture records. Wins, fails and console commands change the state between two picks.
 * Common levels run in order once and then repeat in a seeded shuffle without the unique ones.
 */
#include "progression/LevelManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/GameManager.h"
#include "core/events/CoreEvents.h"
#include "core/events/ProgressionEvents.h"
#include "engine/platform/CommandRegistry.h"
#include "progression/ChallengesManager.h"
#include "progression/Progression.h"
#include "src/progression/ProgressionFixture.h"

using testing_support::Bytes;
using testing_support::ProgressionTest;
namespace Ev = Events::Progression;

namespace {

// Describes the level set of a test. The defaults are ten common levels, none of them unique, and
// no bonus levels.
struct Shape {
  int common = 10;
  std::vector<int> unique;
  int bonus = 0;
  int minPerBonus = 0;
  int maxPerBonus = 0;
};

class LevelManagerTest : public ProgressionTest {
 protected:
  LevelManagerTest() { engine::CommandRegistry::Clear(); }
  // The registry is static, so commands bound to this test's manager must not outlive it.
  ~LevelManagerTest() override { engine::CommandRegistry::Clear(); }

  void Boot(const Shape& shape) {
    config = std::make_unique<ProgressionConfig>();
    config->commonLevelCount = shape.common;
    config->uniqueLevels = shape.unique;
    config->bonusLevelCount = shape.bonus;
    config->minLevelsPerBonus = shape.minPerBonus;
    config->maxLevelsPerBonus = shape.maxPerBonus;
    // The component gets a bare pointer, so the fixture keeps the config alive. It is set before
    // the loading queue runs.
    managers->AddComponent<Progression>()->config = config.get();
    levels = managers->AddComponent<LevelManager>();
    challenges = managers->AddComponent<ChallengesManager>();
    RunLoadingQueue();
    // Recorded after loading, so the list holds only what later initialisations pick.
    loads = Record<Ev::LoadLevel>();
  }
  // One level initialisation; the kind and asset number it loads.
  std::pair<LevelType, int> PreInit() {
    EventManager::instance->Call<Events::Core::PreInit>();
    EXPECT_FALSE(loads->empty());
    // The list is never cleared between calls; the last entry belongs to this initialisation.
    return {loads->back().levelType, loads->back().levelNumber};
  }
  void Win() { EventManager::instance->Call(Ev::Win(0, false, 0)); }
  void Fail(int progress = 0) { EventManager::instance->Call(Ev::Fail(progress, true)); }
  void EndScene() { EventManager::instance->Call<Events::Core::End>(); }
  // The asset numbers the common levels from..to load.
  std::vector<int> CommonAssets(int from, int to) {
    std::vector<int> assets;
    for (int level = from; level <= to; ++level) {
      // The level is set directly, so no wins are needed and no bonus comes due on the way.
      levels->commonLevelNumber = level;
      assets.push_back(PreInit().second);
    }
    return assets;
  }
  static bool Execute(const std::string& line) { return engine::CommandRegistry::Run(line).ok; }
  // Level, bonus and challenge commands act only once a GameManager exists.
  void LoadGameScene() { engine::GameObject::Create("Game")->AddComponent<GameManager>(); }

  std::unique_ptr<ProgressionConfig> config;
  LevelManager* levels = nullptr;
  ChallengesManager* challenges = nullptr;
  std::shared_ptr<std::vector<Ev::LoadLevel>> loads;
};

constexpr auto COMMON = LevelType::COMMON;
constexpr auto BONUS = LevelType::BONUS;
constexpr auto CHALLENGE = LevelType::CHALLENGE;

TEST_F(LevelManagerTest, HandMadeProgressLoadsItsLevelAndAWinSavesTheNext) {
  // Version, common level, best percent on that level, and a fourth value that a common win leaves
  // alone.
  PutSaveFile("progress.bin", Ints({0, 7, 35, 2}));
  Boot({});
  EXPECT_EQ(PreInit(), std::make_pair(COMMON, 7));
  EXPECT_EQ(levels->GetCurrentLevelMaxProgressPercent(), 35);
  EXPECT_EQ(MessageManager::instance->AskInt("CommonLevel"), 7);
  EXPECT_FALSE(MessageManager::instance->AskBool("IsBonusLevel"));

  auto skips = Count<Ev::SkipLevel>();
  EXPECT_TRUE(Execute("win"));
  EXPECT_EQ(*skips, 1);  // the game state answers it with Win
  Win();
  FlushSaves();
  EXPECT_EQ(SaveFile("progress.bin"), Ints({0, 8, 0, 2}));
  // The save before the last one is kept as the backup.
  EXPECT_EQ(SaveFile("progress.bin1"), Ints({0, 7, 35, 2}));
}

TEST_F(LevelManagerTest, FirstRunStartsAtLevelOneAndWritesIt) {
  Boot({});
  FlushSaves();
  EXPECT_EQ(SaveFile("progress.bin"), Ints({0, 1, 0, 1}));
  EXPECT_EQ(PreInit(), std::make_pair(COMMON, 1));
}

// The best percent is a maximum: 40 and then 25 stays at 40. It belongs to the current level, so a
// win sets it back to 0.
TEST_F(LevelManagerTest, FailKeepsTheBestProgressOfTheLevel) {
  Boot({});
  PreInit();
  Fail(40);
  Fail(25);
  EXPECT_EQ(levels->currentLevelMaxProgressPercent, 40);
  FlushSaves();
  EXPECT_EQ(SaveFile("progress.bin"), Ints({0, 1, 40, 1}));
  Win();
  EXPECT_EQ(levels->currentLevelMaxProgressPercent, 0);
}

// Past the first pass, a level loads shuffle entry (level - 1) mod the repeatable count. With ten
// levels, level 11 gives entry 0, asset 2, and so does level 21. With two unique levels eight
// remain, and level 11 gives entry 2. The file stores only the level number, so a different
// shuffle would change the assets of existing saves.
TEST_F(LevelManagerTest, RepeatableLevelsFollowTheSeededOrder) {
  const struct {
    Shape shape;
    int from, to;
    std::vector<int> assets;
  } cases[] = {
      {{.common = 10}, 11, 20, {2, 9, 10, 3, 4, 5, 8, 6, 7, 1}},
      {{.common = 10}, 21, 22, {2, 9}},
      {{.common = 10, .unique = {1, 2}}, 11, 14, {7, 4, 5, 6}},  // entries 10 mod 8 on
      {{.common = 10}, 9, 10, {9, 10}},                          // the first pass is in order
  };
  for (const auto& c : cases) {
    Boot(c.shape);
    EXPECT_EQ(CommonAssets(c.from, c.to), c.assets) << c.from << " to " << c.to;
    EXPECT_EQ(levels->GetRepeatableCommonLevelCount(),
              c.shape.common - static_cast<int>(c.shape.unique.size()));
  }
  // The last case had no unique levels, so the list holds all ten.
  EXPECT_EQ(levels->shuffledLevelNumbers, (std::vector<int>{2, 9, 10, 3, 4, 5, 8, 6, 7, 1}));
}

// The first pass ends with the last common level, and the next level takes the front of the
// shuffle. If that were the same number, the player would get one level twice in a row.
TEST_F(LevelManagerTest, LastCommonLevelIsNeverFollowedByItself) {
  for (int common = 3; common <= 40; ++common) {
    Boot({.common = common});
    // One initialisation is enough to build the shuffle.
    CommonAssets(1, 1);
    ASSERT_EQ(levels->shuffledLevelNumbers.size(), static_cast<std::size_t>(common));
    EXPECT_NE(levels->shuffledLevelNumbers.front(), common) << common << " common levels";
  }
}

TEST_F(LevelManagerTest, NothingRepeatableLoadsCommonLevelOneWithOneError) {
  const Shape shapes[] = {{.common = 3, .unique = {1, 2, 3}}, {.common = 0}};
  for (const Shape& shape : shapes) {
    Boot(shape);
    // Errors from start-up are dropped, so the count below covers only the choice of level.
    log.Clear();
    EXPECT_EQ(CommonAssets(shape.common + 1, shape.common + 1), std::vector<int>{1});
    PreInit();  // the same level again reuses the mapping
    EXPECT_EQ(log.Errors().size(), 1u) << shape.common;
  }
  // A single repeatable level is all there is to repeat: no endless reshuffle.
  Boot({.common = 3, .unique = {1, 2}});
  // Levels 4 and 5 both map to 3, the one level that isn't unique.
  EXPECT_EQ(CommonAssets(4, 5), (std::vector<int>{3, 3}));
}

TEST_F(LevelManagerTest, BonusFollowsEveryFifthCommonWin) {
  // Equal limits take the chance out of the gap between bonus levels.
  Boot({.common = 20, .bonus = 2, .minPerBonus = 5, .maxPerBonus = 5});
  std::vector<std::pair<LevelType, int>> played;
  // 18 rounds are three groups of five common levels and one bonus.
  for (int i = 0; i < 18; ++i) {
    played.push_back(PreInit());
    Win();
  }
  std::vector<std::pair<LevelType, int>> expected;
  int common = 1;
  for (int bonus : {1, 2, 1}) {  // bonus level 3 loads bonus asset 1
    for (int i = 0; i < 5; ++i) expected.emplace_back(COMMON, common++);
    expected.emplace_back(BONUS, bonus);
  }
  EXPECT_EQ(played, expected);
  // The number keeps counting after the assets wrap: three bonus wins lead to 4, although there
  // are only two assets.
  EXPECT_EQ(levels->GetBonusLevelNumber(), 4);
}

TEST_F(LevelManagerTest, NoBonusRightAfterAFailAndAFailedBonusStays) {
  // With a gap of 1, every common win makes a bonus due.
  Boot({.bonus = 3, .minPerBonus = 1, .maxPerBonus = 1});
  PreInit();
  Win();
  Fail();  // a try of something else failed: no bonus at the next initialisation
  // Common level 2 is played instead, and the win on it brings the bonus back.
  EXPECT_EQ(PreInit().first, COMMON);
  Win();
  EXPECT_EQ(PreInit(), std::make_pair(BONUS, 1));
  EXPECT_TRUE(MessageManager::instance->AskBool("IsBonusLevel"));
  Fail(80);
  // A failed bonus is offered again with the same number until it is won.
  EXPECT_EQ(PreInit(), std::make_pair(BONUS, 1));
  EXPECT_EQ(levels->currentLevelMaxProgressPercent, 0) << "a bonus try is not common progress";
  Win();
  // Common levels 1 and 2 were won; the bonus win moved only the bonus number.
  EXPECT_EQ(PreInit(), std::make_pair(COMMON, 3));
}

TEST_F(LevelManagerTest, NoBonusLevelsMeansNoBonusAndAForcedOneLoadsCommonOne) {
  Boot({.bonus = 0, .minPerBonus = 0, .maxPerBonus = 0});
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(PreInit().first, COMMON);
    Win();
  }
  LoadGameScene();
  log.Clear();
  ASSERT_TRUE(Execute("bonus 2"));
  // Four wins have led to level 5, so asset 1 is the fallback for the missing bonus and not the
  // current level.
  EXPECT_EQ(PreInit(), std::make_pair(COMMON, 1));
  EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(LevelManagerTest, ChallengeGoesBeforeADueBonusWhichStaysDue) {
  Boot({.bonus = 2, .minPerBonus = 1, .maxPerBonus = 1});
  PreInit();
  Win();
  LoadGameScene();
  ASSERT_TRUE(Execute("challenge 3"));
  // The command takes an index and the load uses a number from 1, so 3 becomes 4.
  EXPECT_EQ(PreInit(), std::make_pair(CHALLENGE, 4));
  Win();
  // A challenge win doesn't advance the common level.
  EXPECT_EQ(levels->GetCommonLevelNumber(), 2);
  // The scene end clears the finished challenge; until then it would still be picked ahead of the
  // bonus.
  EndScene();
  EXPECT_EQ(PreInit(), std::make_pair(BONUS, 1));
}

TEST_F(LevelManagerTest, CommandsOverrideTheLevelOnceTheGameSceneIsThere) {
  Boot({.bonus = 3, .minPerBonus = 5, .maxPerBonus = 5});
  auto restarts = Count<Ev::Restart>();
  // The line is accepted as valid even though it has no effect yet.
  ASSERT_TRUE(Execute("level 7"));
  EXPECT_EQ(levels->commonLevelNumber, 1) << "ignored before the game scene has loaded";

  LoadGameScene();
  const struct {
    const char* line;
    std::pair<LevelType, int> load;
  } cases[] = {{"level 7", {COMMON, 7}}, {"bonus 5", {BONUS, 2}}, {"level 12", {COMMON, 9}}};
  for (const auto& c : cases) {
    ASSERT_TRUE(Execute(c.line));
    EXPECT_EQ(PreInit(), c.load) << c.line;
  }
  // One restart per override; the ignored command before them raised none.
  EXPECT_EQ(*restarts, 3);
  EXPECT_FALSE(Queued("progress.bin")) << "an override is saved with the next change";

  auto fails = Record<Ev::Fail>();
  EXPECT_TRUE(Execute("fail"));
  ASSERT_EQ(fails->size(), 1u);
  EXPECT_EQ(fails->back().progressPercent, 0);
  EXPECT_TRUE(fails->back().canRevive);
  EXPECT_TRUE(Execute("restart"));
  EXPECT_EQ(*restarts, 4);

  // In turn: a missing number, a word for a number, too many arguments, an argument where none is
  // taken, and an unknown command.
  for (const char* bad : {"level", "level seven", "level 7 8", "win now", "teleport 3"}) {
    EXPECT_FALSE(Execute(bad)) << bad;
  }
  // None of the refused lines touched the level set by the last override.
  EXPECT_EQ(levels->commonLevelNumber, 12);
}

}  // namespace
