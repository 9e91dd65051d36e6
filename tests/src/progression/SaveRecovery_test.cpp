// The recovery rules every progression manager follows with its save file: a main file that is
// empty, missing beside its backup, cut short, too large or out of its domain is damaged; the
// backup is used, written back as the file at once, and never overwritten by the damage.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "progression/ChallengesManager.h"
#include "progression/GemManager.h"
#include "progression/LevelManager.h"
#include "progression/Progression.h"
#include "progression/ScoreManager.h"
#include "src/progression/ProgressionFixture.h"

using testing_support::Bytes;
using testing_support::ProgressionTest;

namespace {

// Builds the four managers on one object and lets them start on an empty folder, so the tests can
// then swap the files beneath them and call Load again without a restart.
class SaveRecoveryTest : public ProgressionTest {
 protected:
  SaveRecoveryTest() {
    config.commonLevelCount = 10;
    managers->AddComponent<Progression>()->config = &config;
    levels = managers->AddComponent<LevelManager>();
    challenges = managers->AddComponent<ChallengesManager>();
    scores = managers->AddComponent<ScoreManager>();
    gems = managers->AddComponent<GemManager>();
    RunLoadingQueue();
    // Start-up may leave saves waiting; emptying the queue here lets a later Queued() answer for
    // the load under test alone.
    FlushSaves();
  }

  // The head is taken by value, so the caller's bytes stay as they were.
  static Bytes Join(Bytes head, const Bytes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  }
  // A challenges file: version, count, two flags per entry, the played flag.
  static Bytes Challenges(int version, int count, bool played) {
    Bytes file = Ints({version, count});
    // A negative count goes into the header as it is but adds no entry bytes: a count of -1 gives
    // 8 header bytes and the played flag, 9 in all, while 15 gives 8 + 30 + 1 = 39.
    for (int i = 0; i < std::max(count, 0) * 2; ++i) file.push_back(0);
    file.push_back(played ? 1 : 0);
    return file;
  }

  // One save file and the manager that reads it, reached through closures so the same steps run
  // for all four. goodValue must differ from firstRunValue, or value() could not tell a recovered
  // backup from a fresh start.
  struct Owner {
    const char* file;
    Bytes good;         // a good backup
    int goodValue;      // what the owner holds after loading it
    int firstRunValue;  // what it holds with no usable file
    std::vector<Bytes> outOfDomain;
    std::function<void()> load;
    std::function<int()> value;
  };
  // The closures capture this, so the list must not outlive the fixture. Each value() looks at one
  // field only: for "score.bin" that is the last int, the highscore 90, not the score 70.
  std::vector<Owner> Owners() {
    return {
        {"gems.bin",
         Ints({0, 777}),
         777,
         0,
         {Ints({0, -5}), Ints({3, 777})},
         [this] { gems->Load(); },
         [this] { return gems->GetGemCount(); }},
        {"score.bin",
         Ints({0, 70, 90}),
         90,
         0,
         {Ints({0, 70, -1}), Ints({1, 70, 90})},
         [this] { scores->Load(); },
         [this] { return scores->GetHighscore(); }},
        {"progress.bin",
         Ints({0, 3, 0, 1}),
         3,
         1,
         {Ints({0, -223916572, 0, 1}), Ints({0, 2147483647, 0, 1}), Ints({0, 3, 0, 0}),
          Ints({0, 3, 400, 1}), Ints({5, 3, 0, 1})},
         [this] { levels->Load(); },
         [this] { return levels->commonLevelNumber; }},
        {"challenges.bin",
         Challenges(1, 15, true),
         1,
         0,
         {Challenges(1, -1, true), Challenges(2, 15, true)},
         [this] { challenges->Load(); },
         [this] { return challenges->HasAnyChallengeBeenPlayed() ? 1 : 0; }},
    };
  }

  ProgressionConfig config;
  LevelManager* levels = nullptr;
  ChallengesManager* challenges = nullptr;
  ScoreManager* scores = nullptr;
  GemManager* gems = nullptr;
};

TEST_F(SaveRecoveryTest, ADamagedFileIsRecoveredFromItsBackupAndWrittenBackAtOnce) {
  for (const Owner& owner : Owners()) {
    std::vector<std::pair<std::string, std::optional<Bytes>>> damages = {
        {"empty", Bytes{}},
        {"missing", std::nullopt},
        {"cut short", Bytes(owner.good.begin(), owner.good.end() - 2)},
        {"larger than any save", Join(owner.good, Bytes(GameSave::MAX_FILE_SIZE, 0))},
    };
    for (const Bytes& bad : owner.outOfDomain) damages.push_back({"out of its domain", bad});
    for (const auto& [what, main] : damages) {
      SCOPED_TRACE(std::string(owner.file) + ", " + what);
      std::filesystem::remove(SavePath(owner.file));
      if (main) PutSaveFile(owner.file, *main);
      PutSaveFile(std::string(owner.file) + "1", owner.good);
      log.Clear();
      owner.load();
      EXPECT_EQ(owner.value(), owner.goodValue);
      EXPECT_FALSE(log.Errors().empty()) << "the recovery is reported";
      EXPECT_TRUE(Queued(owner.file)) << "written back at once";
      FlushSaves();
      EXPECT_EQ(SaveFile(owner.file), owner.good);
      EXPECT_EQ(SaveFile(std::string(owner.file) + "1"), owner.good) << "the backup survives";
      // The next run finds a good file and needs nothing.
      log.Clear();
      owner.load();
      EXPECT_EQ(owner.value(), owner.goodValue);
      EXPECT_TRUE(log.Errors().empty());
    }
  }
}

TEST_F(SaveRecoveryTest, WithoutAGoodBackupTheFirstRunValuesAreSaved) {
  for (const Owner& owner : Owners()) {
    SCOPED_TRACE(owner.file);
    PutSaveFile(owner.file, owner.outOfDomain.front());
    // Two bytes are too few for even the version int, so the backup is as unusable as the main
    // file.
    PutSaveFile(std::string(owner.file) + "1", Bytes{1, 2});
    owner.load();
    EXPECT_EQ(owner.value(), owner.firstRunValue);
    FlushSaves();
    // With the backup gone, the second load can take its values only from the file just written,
    // and the empty error log shows that it did not fall back to first-run values again.
    GameSave::Delete(std::string(owner.file) + "1");
    log.Clear();
    owner.load();
    EXPECT_EQ(owner.value(), owner.firstRunValue);
    EXPECT_TRUE(log.Errors().empty()) << "what was saved is a good file";
  }
}

// Without a good backup each field that reads and is in its domain is kept; the others fall
// back one by one (the best progress to 1), and what is kept is saved as a good file.
TEST_F(SaveRecoveryTest, WithoutABackupTheFieldsThatReadAreKept) {
  struct Case {
    const char* what;
    Bytes file;
    int level, progress, bonus;
  };
  const Case cases[] = {
      {"cut after the level", Ints({0, 9}), 9, 1, 1},
      {"cut inside the best progress", Join(Ints({0, 9}), {50, 0}), 9, 1, 1},
      {"best progress out of range", Ints({0, 9, 400, 3}), 9, 1, 3},
      {"level out of range", Ints({0, 0, 30, 3}), 1, 30, 3},
      {"every field out of range", Ints({0, -1, -1, 0}), 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameSave::Delete("progress.bin");
    PutSaveFile("progress.bin", c.file);
    levels->Load();
    EXPECT_EQ(levels->commonLevelNumber, c.level);
    EXPECT_EQ(levels->currentLevelMaxProgressPercent, c.progress);
    EXPECT_EQ(levels->bonusLevelNumber, c.bonus);
    FlushSaves();
    EXPECT_EQ(SaveFile("progress.bin"), Ints({0, c.level, c.progress, c.bonus}));
  }
  // The other owners the same way: a score whose highscore is out of its domain keeps its score.
  PutSaveFile("score.bin", Ints({0, 70, -1}));
  GameSave::Delete("score.bin1");
  scores->Load();
  EXPECT_EQ(scores->GetScore(), 70);
  EXPECT_EQ(scores->GetHighscore(), 0);
}

// A folder where a save file should be is moved aside; the backup, when there is one, is used,
// and the file can be written again.
TEST_F(SaveRecoveryTest, AFolderInPlaceOfASaveIsMovedAsideAndTheFileWrittenAgain) {
  for (const bool withBackup : {true, false}) {
    SCOPED_TRACE(withBackup ? "with a backup" : "without a backup");
    GameSave::Delete("gems.bin");
    std::filesystem::remove_all(SavePath("gems.bin") + GameSave::DAMAGED_SUFFIX);
    std::filesystem::create_directories(SavePath("gems.bin") + "/inside");
    if (withBackup) PutSaveFile("gems.bin1", Ints({0, 31}));
    log.Clear();
    gems->Load();
    EXPECT_EQ(gems->GetGemCount(), withBackup ? 31 : 0);
    EXPECT_TRUE(log.Contains("was not a file; it was moved to \"gems.bin.damaged\""));
    EXPECT_TRUE(std::filesystem::is_directory(SavePath("gems.bin") + ".damaged/inside"));
    FlushSaves();
    EXPECT_EQ(SaveFile("gems.bin"), Ints({0, withBackup ? 31 : 0}));
    log.Clear();
    gems->Load();
    EXPECT_TRUE(log.Errors().empty());
  }
}

TEST_F(SaveRecoveryTest, ChallengeEntriesBeyondTheKnownOnesAreReadPast) {
  // The played flag follows all 17 entries, whose flags are zero. It reads as true only if the
  // surplus entries are consumed too; stopping early would take one of their zeros for it.
  PutSaveFile("challenges.bin", Challenges(1, 17, true));
  challenges->Load();
  EXPECT_TRUE(challenges->HasAnyChallengeBeenPlayed());
  EXPECT_TRUE(log.Errors().empty());
  // Fewer entries than this build has: the rest start cleared.
  Bytes shorter = Join(Ints({1, 2}), {1, 1, 1, 0, 1});
  // After the count of 2 come five bytes: four flags for the two entries, then a 1 for the played
  // flag.
  PutSaveFile("challenges.bin", shorter);
  challenges->Load();
  EXPECT_TRUE(challenges->GetChallenge(0)->IsSpecialUnlockConditionComplete());
  EXPECT_TRUE(challenges->GetChallenge(1)->IsFinishedOnce());
  EXPECT_FALSE(challenges->GetChallenge(2)->IsFinishedOnce());
  EXPECT_TRUE(challenges->HasAnyChallengeBeenPlayed());
}

TEST_F(SaveRecoveryTest, TrailingBytesAreLoggedAndTheFieldsKept) {
  // Version and gem count take 8 of the 12 bytes, which leaves the 4 named in the warning. Unlike
  // a short file, a long one within the size limit still counts as good.
  PutSaveFile("gems.bin", Ints({0, 12, 99}));
  gems->Load();
  EXPECT_EQ(gems->GetGemCount(), 12);
  EXPECT_EQ(log.Messages(engine::LogLevel::Warning),
            std::vector<std::string>{
                "Save file \"gems.bin\" has 4 bytes after its fields; they are ignored"});
}

}  // namespace
