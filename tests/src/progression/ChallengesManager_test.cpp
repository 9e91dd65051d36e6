/*
 * Drives the challenge manager through its whole cycle: load, start, win or fail, scene end and
 * save. Tests raise the same events the game would, then look at the challenges, the queued saves
 * and the exact file bytes. A started challenge stays active over the restart that loads it and is
 * cleared by the first scene end after its try is over. Indexes run from 0 to 14, while the number
 * shown for the active challenge starts at 1.
 */
#include "progression/ChallengesManager.h"

#include <gtest/gtest.h>

#include "core/events/CoreEvents.h"
#include "core/events/ProgressionEvents.h"
#include "progression/LevelChallengeData.h"
#include "src/progression/ProgressionFixture.h"

using testing_support::Bytes;
using testing_support::ProgressionTest;
namespace Progression = Events::Progression;

namespace {

class ChallengesManagerTest : public ProgressionTest {
 protected:
  void Boot() {
    challenges = managers->AddComponent<ChallengesManager>();
    RunLoadingQueue();
  }
  void Win() { EventManager::instance->Call(Progression::Win(0, false, 0)); }
  void Fail() { EventManager::instance->Call(Progression::Fail(0, true)); }
  void EndScene() { EventManager::instance->Call<Events::Core::End>(); }

  // The file for the given finished and unlocked challenges.
  static Bytes File(int version, std::vector<int> finished, std::vector<int> unlocked,
                    bool played) {
    // The layout is version and challenge count as 4-byte ints, one finished and one unlocked byte
    // per challenge, then one byte for whether any was played: 8 + 30 + 1 = 39 bytes.
    Bytes bytes = Ints({version, ChallengesManager::CHALLENGE_COUNT});
    for (int i = 0; i < ChallengesManager::CHALLENGE_COUNT; ++i) {
      bytes.push_back(std::find(finished.begin(), finished.end(), i) != finished.end());
      bytes.push_back(std::find(unlocked.begin(), unlocked.end(), i) != unlocked.end());
    }
    bytes.push_back(played);
    return bytes;
  }

  ChallengesManager* challenges = nullptr;
};

TEST_F(ChallengesManagerTest, FirstRunWritesAnEmptyVersionOneFile) {
  Boot();
  EXPECT_TRUE(challenges->IsInitialized());
  EXPECT_EQ(ChallengesManager::instance, challenges);
  FlushSaves();
  EXPECT_EQ(SaveFile("challenges.bin"), File(1, {}, {}, false));
  EXPECT_FALSE(MessageManager::instance->AskBool("IsChallengeLevel"));
  // 0 means that no challenge is active, which is why the numbers of real ones start at 1.
  EXPECT_EQ(challenges->GetActiveChallengeNumber(), 0);
}

TEST_F(ChallengesManagerTest, SavedStateRoundTrips) {
  // 0 and 14 are the first and last index, so a shifted or shortened loop over the challenges
  // would show.
  PutSaveFile("challenges.bin", File(1, {0, 14}, {3}, true));
  Boot();
  EXPECT_TRUE(challenges->GetChallenge(0)->IsFinishedOnce());
  EXPECT_TRUE(challenges->GetChallenge(14)->IsFinishedOnce());
  EXPECT_FALSE(challenges->GetChallenge(3)->IsFinishedOnce());
  EXPECT_TRUE(challenges->GetChallenge(3)->IsSpecialUnlockConditionComplete());
  EXPECT_TRUE(challenges->HasAnyChallengeBeenPlayed());
  // With no challenge active this unlocks nothing, so the file still matches what was loaded.
  challenges->OnChallengeVideoWatched();
  FlushSaves();
  EXPECT_EQ(SaveFile("challenges.bin"), File(1, {0, 14}, {3}, true));
}

TEST_F(ChallengesManagerTest, VersionZeroFileCountsAsMissingAndIsRewritten) {
  // The content is well formed apart from its version, so only the version can cause the finished
  // and played flags to be dropped.
  PutSaveFile("challenges.bin", File(0, {2}, {}, true));
  Boot();
  EXPECT_FALSE(challenges->GetChallenge(2)->IsFinishedOnce());
  EXPECT_FALSE(challenges->HasAnyChallengeBeenPlayed());
  FlushSaves();
  EXPECT_EQ(SaveFile("challenges.bin"), File(1, {}, {}, false));
}

TEST_F(ChallengesManagerTest, WinningFinishesAndSavesOnlyTheFirstTime) {
  Boot();
  // Empties the queue of the first-run save, so that the Queued checks below see only later ones.
  FlushSaves();
  auto restarts = Count<Progression::Restart>();
  challenges->StartChallenge(3);
  EXPECT_EQ(*restarts, 1);
  // Index 3 is shown as number 4.
  EXPECT_EQ(challenges->GetActiveChallengeNumber(), 4);
  EXPECT_TRUE(MessageManager::instance->AskBool("IsChallengeLevel"));
  FlushSaves();  // the first challenge ever played is remembered

  Win();
  EXPECT_TRUE(challenges->GetChallenge(3)->IsFinishedOnce());
  EXPECT_TRUE(challenges->WasCurrentChallengeFinishedForFirstTime());
  EXPECT_TRUE(Queued("challenges.bin"));
  FlushSaves();
  EXPECT_EQ(SaveFile("challenges.bin"), File(1, {3}, {}, true));

  // The try is over after the win, so this scene end clears the challenge and it can be started
  // afresh.
  EndScene();
  challenges->StartChallenge(3);
  // The played flag is already stored and a repeated win adds nothing, so neither step needs a
  // save.
  EXPECT_FALSE(Queued("challenges.bin"));
  Win();
  EXPECT_FALSE(Queued("challenges.bin"));
  EXPECT_FALSE(challenges->WasCurrentChallengeFinishedForFirstTime());
}

TEST_F(ChallengesManagerTest, WinWithoutAnActiveChallengeChangesNone) {
  Boot();
  Win();
  for (int i = 0; i < ChallengesManager::CHALLENGE_COUNT; ++i) {
    EXPECT_FALSE(challenges->GetChallenge(i)->IsFinishedOnce()) << i;
  }
}

// The first scene end comes while the try is running and keeps the challenge. The second follows a
// win or a fail and clears it. Both outcomes run on the same manager, so the second round also
// shows that a cleared challenge can start again.
TEST_F(ChallengesManagerTest, TheStartingRestartKeepsItAndTheNextAfterItsTryClearsIt) {
  Boot();
  for (bool won : {true, false}) {
    challenges->StartChallenge(5);
    EndScene();  // the restart that loads the challenge
    ASSERT_TRUE(challenges->IsAnyChallengeActive());
    won ? Win() : Fail();
    EXPECT_TRUE(challenges->GetChallenge(5)->IsTryOver());
    EXPECT_TRUE(challenges->IsAnyChallengeActive()) << "until the next restart";
    EndScene();
    EXPECT_FALSE(challenges->IsAnyChallengeActive()) << (won ? "won" : "failed");
    EXPECT_FALSE(challenges->GetChallenge(5)->IsActive());
  }
}

TEST_F(ChallengesManagerTest, StartingAnotherChallengeEndsTheFirst) {
  Boot();
  challenges->StartChallenge(1);
  challenges->StartChallenge(2);
  EXPECT_FALSE(challenges->GetChallenge(1)->IsActive());
  // The win is credited only to the challenge active at that moment, not to the one it replaced.
  Win();
  EXPECT_FALSE(challenges->GetChallenge(1)->IsFinishedOnce());
  EXPECT_TRUE(challenges->GetChallenge(2)->IsFinishedOnce());
}

TEST_F(ChallengesManagerTest, UnknownIndexIsRefused) {
  Boot();
  auto restarts = Count<Progression::Restart>();
  // The two values just outside the valid range of 0 to 14. Each leaves one error, a null
  // challenge and no restart.
  for (int index : {-1, 15}) {
    challenges->StartChallenge(index);
    EXPECT_EQ(challenges->GetChallenge(index), nullptr);
  }
  EXPECT_FALSE(challenges->IsAnyChallengeActive());
  EXPECT_EQ(*restarts, 0);
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"There is no challenge with index -1",
                                                    "There is no challenge with index 15"}));
}

TEST_F(ChallengesManagerTest, DescriptionsComeFromTheChallengeData) {
  Boot();
  EXPECT_FALSE(challenges->GetChallengeDescription(0).empty());
  EXPECT_EQ(challenges->GetChallengeDescription(15), "");
  // A list of the wrong size is reported, and the earlier texts are gone afterwards: descriptions
  // then come back empty.
  challenges->SetChallengesData({});
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Challenge data must have 15 elements"}));
  EXPECT_EQ(challenges->GetChallengeDescription(0), "");
}

}  // namespace
