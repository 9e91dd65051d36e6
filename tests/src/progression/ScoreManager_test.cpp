/*
 * Checks the score multiplier through static functions and the score itself through a manager that
 * reacts to events. Boot writes a score file, loads the managers and starts recording
 * ScoreChanged; the tests then raise level events on the bus and look at the manager's values, the
 * save queue and the written file.
 */
#include "progression/ScoreManager.h"

#include <gtest/gtest.h>

#include "core/events/ProgressionEvents.h"
#include "progression/ChallengesManager.h"
#include "progression/LevelManager.h"
#include "src/progression/ProgressionFixture.h"

namespace {

TEST(ScoreMultiplier, GrowsWithTheLevelNumber) {
  const struct {
    int level;
    int multiplier;
  } cases[] = {{1, 1},    {10, 10},  {11, 10},  {12, 11},  {30, 20},    {60, 30},
               {100, 40}, {200, 60}, {209, 60}, {210, 61}, {1000, 140}, {2000, 240}};
  // Up to level 10 the multiplier equals the level. Level 12 is the first to add one after that,
  // and by 30 ten have been added, giving 20. From 200 on, every tenth level adds one: 210 gives
  // 61, and 1000 gives 60 + 80 = 140.
  for (const auto& c : cases) {
    EXPECT_EQ(ScoreManager::CalculateScoreMultiplier(c.level), c.multiplier) << "level " << c.level;
  }
}

TEST(ScoreMultiplier, RangeCountsMultiplesOfItsInterval) {
  EXPECT_EQ(ScoreManager::GetAddedScoreMultiplierForRange(5, 11, 30, 2), 0);   // before it
  EXPECT_EQ(ScoreManager::GetAddedScoreMultiplierForRange(11, 11, 30, 2), 0);  // 11 is odd
  EXPECT_EQ(ScoreManager::GetAddedScoreMultiplierForRange(12, 11, 30, 2), 1);
  // There are ten even numbers from 12 to 30, so levels past the range's end add no more.
  EXPECT_EQ(ScoreManager::GetAddedScoreMultiplierForRange(500, 11, 30, 2), 10);  // capped
  EXPECT_EQ(ScoreManager::GetAddedScoreMultiplierForRange(20, 30, 10, 1), 0);    // empty range
}

}  // namespace

namespace {

namespace Ev = Events::Progression;

class ScoreManagerTest : public testing_support::ProgressionTest {
 protected:
  void Boot(int score, int highscore, int level = 1) {
    PutSaveFile("score.bin", Ints({0, score, highscore}));
    managers->AddComponent<LevelManager>()->commonLevelNumber = level;
    challenges = managers->AddComponent<ChallengesManager>();
    scores = managers->AddComponent<ScoreManager>();
    RunLoadingQueue();
    // Set again because loading gives the LevelManager a number of its own, 1 when there is no
    // save.
    LevelManager::instance->commonLevelNumber = level;
    FlushSaves();
    changes = Record<Ev::ScoreChanged>();
  }
  static void Raise(const auto& event) { EventManager::instance->Call(event); }

  ScoreManager* scores = nullptr;
  ChallengesManager* challenges = nullptr;
  std::shared_ptr<std::vector<Ev::ScoreChanged>> changes;
};

TEST_F(ScoreManagerTest, AddedScoreIsMultipliedByTheLevelsMultiplier) {
  Boot(0, 0, 12);
  Raise(Ev::Start());
  EXPECT_EQ(scores->GetScoreMultiplier(), 11);
  Raise(Ev::AddScore(5));
  EXPECT_EQ(scores->GetScore(), 55);
  ASSERT_EQ(changes->size(), 1u);
  EXPECT_EQ(changes->back().score, 55);
  EXPECT_FALSE(Queued("score.bin")) << "added score is saved at the level's end";
  // 5 times 11 is 55, which also beats the stored highscore of 0, so both ints of the file become
  // 55.
  Raise(Ev::Win(0, false, 0));
  FlushSaves();
  EXPECT_EQ(SaveFile("score.bin"), Ints({0, 55, 55}));
}

TEST_F(ScoreManagerTest, FailDropsTheScoreAndARevivesBringsItBack) {
  Boot(120, 100);
  Raise(Ev::Start());
  Raise(Ev::Fail(0, true));
  // The score of 120 beats the old highscore of 100 and is recorded before the score drops to
  // zero; a revive gives the score back and keeps the new highscore.
  EXPECT_EQ(scores->GetHighscore(), 120);
  EXPECT_EQ(scores->GetScore(), 0);
  EXPECT_EQ(scores->scoreBeforeFail, 120);
  EXPECT_TRUE(scores->IsHighscore());
  FlushSaves();
  EXPECT_EQ(SaveFile("score.bin"), Ints({0, 0, 120}));
  Raise(Ev::Revive());
  EXPECT_EQ(scores->GetScore(), 120);
  EXPECT_EQ(scores->scoreBeforeFail, 0);
  EXPECT_FALSE(scores->IsHighscore());
  FlushSaves();
  EXPECT_EQ(SaveFile("score.bin"), Ints({0, 120, 120}));
}

TEST_F(ScoreManagerTest, ChallengesLeaveTheScoreAlone) {
  Boot(40, 50);
  challenges->StartChallenge(0);
  Raise(Ev::Start());
  Raise(Ev::AddScore(5));
  Raise(Ev::Fail(0, true));
  Raise(Ev::Revive());
  EXPECT_EQ(scores->GetScore(), 40);
  EXPECT_EQ(scores->GetHighscore(), 50);
  EXPECT_TRUE(changes->empty());
  EXPECT_FALSE(Queued("score.bin"));
}

}  // namespace
