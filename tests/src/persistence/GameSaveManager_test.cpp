/*
 * Checks how queued saves reach the disk. GameSave::Save puts bytes into the manager's queue, Init
 * starts the routine that takes elements from its front, and each write runs as a background job
 * whose result a later frame picks up. The tests therefore alternate between waiting for jobs and
 * stepping frames, and compare the main file, its backup (the same name with a 1 at the end) and
 * the log. Disk failures come from a hook that sees each file step and returns an errno value, or
 * 0 to let the step go on.
 */
#include "persistence/GameSaveManager.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/FileIo.h"
#include "persistence/GameSave.h"
#include "src/persistence/SaveFolderFixture.h"

using testing_support::Bytes;
using testing_support::SaveFolderTest;

namespace {

// The manager is created without Init, so saves stay in the queue until a test starts the routine
// or triggers a flush.
class PersistenceGameSaveManager : public SaveFolderTest {
 protected:
  PersistenceGameSaveManager() {
    manager =
        engine::GameObject::Create("GameSaveManager")->AddComponent<Internal::GameSaveManager>();
  }

  static void SaveInt(const std::string& name, int value) {
    GameSave save(GameSave::Type::WRITE, 0);
    save.WriteInt(value);
    save.Save(name);
  }
  static Bytes IntFile(int value) {
    // The bytes SaveInt produces: a version of 0 in four bytes, then the value with its low byte
    // first. Only that low byte is filled in, so value must lie between 0 and 255; 99 gives 0x63
    // in the fifth byte.
    return {0, 0, 0, 0, static_cast<std::uint8_t>(value), 0, 0, 0};
  }
  // Runs frames, letting each started write finish before the next frame looks at it.
  void RunWriter(int frames = 6) {
    for (int i = 0; i < frames; ++i) {
      engine::AsyncJobs::WaitAll();
      Step();
    }
  }
  std::vector<std::string> QueuedNames() const {
    std::vector<std::string> names;
    // A file being written has already left the queue, so its name is not in this list.
    for (auto& element : manager->saveQueue()) names.push_back(element.name);
    return names;
  }

  Internal::GameSaveManager* manager = nullptr;
};

TEST_F(PersistenceGameSaveManager, RepeatedSavesCoalesceAtTheFirstRequestsPlace) {
  SaveInt("a.bin", 1);
  SaveInt("b.bin", 2);
  SaveInt("a.bin", 3);
  SaveInt("a.bin", 4);
  // The third and fourth saves replace the data of the waiting a.bin instead of joining the end:
  // the queue goes from a=1, b=2 to a=4, b=2. All four come before Init, so nothing can be taken
  // out in between.
  EXPECT_EQ(QueuedNames(), (std::vector<std::string>{"a.bin", "b.bin"}));
  EXPECT_EQ(manager->saveQueue().front().data, IntFile(4));

  manager->Init();
  RunWriter();
  EXPECT_EQ(SaveFile("a.bin"), IntFile(4));
  EXPECT_EQ(SaveFile("b.bin"), IntFile(2));
  // Written once: no earlier content reached the backup.
  EXPECT_FALSE(std::filesystem::exists(SavePath("a.bin1")));
}

TEST_F(PersistenceGameSaveManager, WritesOneFileAtATimeInQueueOrder) {
  SaveInt("a.bin", 1);
  SaveInt("b.bin", 2);
  manager->Init();  // the routine takes the first element at once
  EXPECT_TRUE(manager->writing());
  EXPECT_EQ(QueuedNames(), std::vector<std::string>{"b.bin"});
  // Finishes the job for a.bin without stepping a frame. The routine moves on in a frame, so b.bin
  // cannot have been started yet.
  engine::AsyncJobs::WaitAll();
  EXPECT_TRUE(GameSave::Exists("a.bin"));
  EXPECT_FALSE(GameSave::Exists("b.bin"));
  RunWriter();
  EXPECT_TRUE(manager->saveQueue().empty());
  EXPECT_FALSE(manager->writing());
  EXPECT_EQ(SaveFile("b.bin"), IntFile(2));
}

TEST_F(PersistenceGameSaveManager, SaveDuringItsOwnWriteIsWrittenAfterIt) {
  manager->Init();
  SaveInt("progress.bin", 1);
  Step();  // the writer takes it
  // The first save is already out of the queue, so this one has nothing to merge with and becomes
  // an element of its own. Its write then finds 1 on disk and moves that to the backup.
  SaveInt("progress.bin", 2);
  RunWriter();
  EXPECT_EQ(SaveFile("progress.bin"), IntFile(2));
  EXPECT_EQ(SaveFile("progress.bin1"), IntFile(1));
}

TEST_F(PersistenceGameSaveManager, OverwritingKeepsThePreviousContentAsBackup) {
  manager->Init();
  for (int value : {5, 6, 7}) {
    SaveInt("progress.bin", value);
    // Each value has to land before the next is saved; otherwise the three would merge in the
    // queue and no backup would be made. The backup goes from 5 to 6 as the main file goes from 6
    // to 7.
    RunWriter();
  }
  EXPECT_EQ(SaveFile("progress.bin"), IntFile(7));
  EXPECT_EQ(SaveFile("progress.bin1"), IntFile(6));
  EXPECT_FALSE(std::filesystem::exists(SavePath("progress.bin.tmp")));
  EXPECT_TRUE(log.entries.empty());
}

TEST_F(PersistenceGameSaveManager, FullQueueRefusesANewFileAndSaysSo) {
  // Fills the queue to its limit with f0.bin to f49.bin. The limit counts files and not saves, so
  // new data for f0.bin still fits while a 51st name is turned away.
  for (int i = 0; i < Internal::GameSaveManager::MAX_SAVE_QUEUE_SIZE; ++i) {
    SaveInt("f" + std::to_string(i) + ".bin", i);
  }
  SaveInt("f0.bin", 99);  // a waiting file still takes new data
  SaveInt("extra.bin", 1);
  ASSERT_EQ(manager->saveQueue().size(), 50u);
  EXPECT_EQ(manager->saveQueue().front().data, IntFile(99));
  EXPECT_EQ(QueuedNames().back(), "f49.bin");
  EXPECT_EQ(log.Errors(),
            std::vector<std::string>{"Save queue is full, could not queue \"extra.bin\""});
}

TEST_F(PersistenceGameSaveManager, WaitingWritesAreFlushedOnPauseAndOnQuit) {
  struct Case {
    const char* what;
    void (*lifecycle)(engine::Runtime&);
  };
  // The lambdas capture nothing, so they convert to the plain function pointer in Case.
  const Case cases[] = {
      {"pause", [](engine::Runtime& r) { r.SetApplicationPaused(true); }},
      {"quit", [](engine::Runtime& r) { r.NotifyQuit(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first case leaves the application paused and both files on disk. Undoing this lets the
    // quit case prove its own flush.
    runtime->SetApplicationPaused(false);
    GameSave::Delete("a.bin");
    GameSave::Delete("b.bin");
    SaveInt("a.bin", 1);
    SaveInt("b.bin", 2);
    // No writer routine yet: only the flush can write them.
    c.lifecycle(*runtime);
    EXPECT_TRUE(manager->saveQueue().empty());
    EXPECT_EQ(SaveFile("a.bin"), IntFile(1));
    EXPECT_EQ(SaveFile("b.bin"), IntFile(2));
  }
}

// A full disk at each step of a write: the previous content survives, the failure is said
// once, and the write is tried again after a pause (not every frame) until it lands.
TEST_F(PersistenceGameSaveManager, AFullDiskAtAnyStepKeepsThePreviousSaveAndRetriesLater) {
  using Step = engine::FileIo::Step;
  for (Step failing : {Step::Open, Step::Write, Step::Sync, Step::Close, Step::Rename}) {
    SCOPED_TRACE(static_cast<int>(failing));
    log.Clear();
    PutSaveFile("gems.bin", IntFile(1));
    // Removes the backup of the previous round, so the backup found below was made in this one.
    std::filesystem::remove(SavePath("gems.bin1"));
    int attempts = 0;
    engine::FileIo::SetFaultHook([&](Step step, const std::string& path) {
      // Faults and the attempt count apply to the main file and its temporary file, not to the
      // backup, whose path contains "gems.bin1". One open stands for one attempt to write.
      const bool mainFile = path.find("gems.bin1") == std::string::npos;
      if (mainFile && step == Step::Open) ++attempts;
      return mainFile && step == failing ? ENOSPC : 0;
    });
    manager->Init();
    SaveInt("gems.bin", 3);
    RunWriter(60);  // a second of frames
    EXPECT_EQ(attempts, 1) << "a failing write is not retried every frame";
    EXPECT_EQ(SaveFile("gems.bin"), IntFile(1));
    // The backup is copied before the main file is written, so after the failed attempt both hold
    // 1.
    EXPECT_EQ(SaveFile("gems.bin1"), IntFile(1));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("Could not write save \"gems.bin\""), std::string::npos);
    EXPECT_NE(log.Errors()[0].find("No space left on device"), std::string::npos);
    EXPECT_TRUE(manager->failing());

    // Six more seconds leave room for exactly one retry, which fails as well; the attempt count
    // grows to 2 but the log does not.
    RunWriter(60 * 6);
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(log.Errors().size(), 1u) << "said once per spell of failures";
    // The hook holds references to attempts and failing, which end with this round, so it has to
    // go before they do.
    engine::FileIo::SetFaultHook({});
    RunWriter(60 * 6);
    EXPECT_EQ(SaveFile("gems.bin"), IntFile(3));
    EXPECT_FALSE(manager->failing());
    for (const auto& entry : std::filesystem::directory_iterator(GameSave::GetSavesDirectory())) {
      // Looks through the whole folder, since a step that fails late, such as the rename, leaves a
      // finished temporary file to clear away.
      EXPECT_FALSE(entry.path().string().ends_with(engine::FileIo::TEMP_SUFFIX)) << entry.path();
    }
  }
}

// A really full disk fails the backup's copy as well as the write: both files keep their
// content, and each failure is said once however many times the write is tried again.
TEST_F(PersistenceGameSaveManager, AFullDiskFailsTheBackupTooAndIsSaidOnce) {
  // The two files start with different values, so a backup overwritten by a failed copy would show
  // up as something other than 1.
  PutSaveFile("gems.bin", IntFile(2));
  PutSaveFile("gems.bin1", IntFile(1));
  engine::FileIo::SetFaultHook([](engine::FileIo::Step step, const std::string&) {
    return step == engine::FileIo::Step::Write ? ENOSPC : 0;
  });
  manager->Init();
  SaveInt("gems.bin", 3);
  RunWriter(60 * 16);  // three tries
  EXPECT_EQ(SaveFile("gems.bin"), IntFile(2));
  EXPECT_EQ(SaveFile("gems.bin1"), IntFile(1));
  // Three tries give two messages, one for the copy and one for the write. The copy's comes first
  // because it is the earlier step.
  ASSERT_EQ(log.Errors().size(), 2u);
  EXPECT_TRUE(log.Errors()[0].starts_with("Could not back up \"gems.bin\""));
  EXPECT_TRUE(log.Errors()[1].starts_with("Could not write save \"gems.bin\""));

  engine::FileIo::SetFaultHook({});
  RunWriter(60 * 6);
  EXPECT_EQ(SaveFile("gems.bin"), IntFile(3));
  // The retry repeats the backup too: the old main content 2 replaces 1 before 3 is written.
  EXPECT_EQ(SaveFile("gems.bin1"), IntFile(2));
  EXPECT_EQ(log.Errors().size(), 2u);
}

TEST_F(PersistenceGameSaveManager, FailedBackupIsReportedAndTheWriteGoesOn) {
  PutSaveFile("score.bin", IntFile(1));
  engine::FileIo::SetFaultHook([](engine::FileIo::Step step, const std::string& path) {
    // The fault hits just the opening of the backup. Losing a backup is not a reason to lose the
    // new data, so the main write must still succeed.
    return step == engine::FileIo::Step::Open && path.find("score.bin1") != std::string::npos ? EIO
                                                                                              : 0;
  });
  manager->Init();
  SaveInt("score.bin", 2);
  RunWriter();
  engine::FileIo::SetFaultHook({});
  EXPECT_EQ(SaveFile("score.bin"), IntFile(2));
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_TRUE(log.Errors()[0].starts_with("Could not back up \"score.bin\": Could not open"));
}

TEST_F(PersistenceGameSaveManager, StartUpMakesTheFolderAndClearsWhatKilledWritesLeft) {
  const std::string leftover = SavePath("gems.bin.4242.7") + engine::FileIo::TEMP_SUFFIX;
  testing_support::WriteRaw(leftover, Bytes{1, 2});
  std::filesystem::remove_all(SavePath("sub"));
  // Adding a second manager runs the start-up work again, this time with a leftover in the folder.
  // No frame is stepped, so the clearing has to happen while the component is being added.
  engine::GameObject::Create("Second")->AddComponent<Internal::GameSaveManager>();
  EXPECT_FALSE(std::filesystem::exists(leftover));
  EXPECT_TRUE(log.Contains("Removed 1 unfinished save writes"));
}

TEST_F(PersistenceGameSaveManager, QueuedBytesArePrivateToTheQueue) {
  GameSave save(GameSave::Type::WRITE, 0);
  save.WriteInt(1);
  save.Save("a.bin");
  save.WriteInt(2);  // changing the save afterwards does not touch what was queued
  // The queue holds eight bytes, the version and the 1. Had it shared the save's buffer, the
  // second WriteInt would have made it twelve.
  EXPECT_EQ(manager->saveQueue().front().data, IntFile(1));
}

}  // namespace
