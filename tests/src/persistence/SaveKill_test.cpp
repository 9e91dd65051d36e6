// A writer process that saves one file in a loop is killed with SIGKILL at random moments; after
// every kill the file and its backup must each hold one complete save, never a torn one.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>

#include "helpers/KillPayload.h"
#include "persistence/GameSave.h"
#include "src/persistence/SaveFolderFixture.h"

extern char** environ;

namespace {

constexpr int KILLS = 200;

class PersistenceSaveKill : public testing_support::SaveFolderTest {
 protected:
  pid_t StartWriter() {
    std::string program = SAVE_KILL_WRITER;
    std::string dataFolder = folder;
    char* argv[] = {program.data(), dataFolder.data(), nullptr};
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
    return pid;
  }

  // Loads one file of the pair; -1 when it does not exist yet.
  std::int32_t LoadCounter(const std::string& name) {
    if (!GameSave::Exists(name)) return -1;
    GameSave save(GameSave::Type::READ, -1);
    save.Load(name);
    std::int32_t counter = -1;
    EXPECT_TRUE(kill_payload::Check(save, counter)) << name << " is torn, counter " << counter;
    return counter;
  }
};

TEST_F(PersistenceSaveKill, KilledWriterLeavesTheOldOrTheNewContent) {
  const unsigned seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMicroseconds(2000, 25000);
  const std::string file = kill_payload::FILE_NAME;
  const std::string backup = file + GameSave::BACKUP_SUFFIX;

  std::int32_t last = -1;
  int killsThatChangedTheFile = 0;
  for (int kill = 0; kill < KILLS && !HasFailure(); ++kill) {
    const pid_t pid = StartWriter();
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself, status " << status;

    const std::int32_t counter = LoadCounter(file);
    const std::int32_t backupCounter = LoadCounter(backup);
    // Saves only move forward; the backup is the file's content or an earlier one (a kill between
    // the backup and the replacement leaves both equal).
    EXPECT_GE(counter, last);
    if (backupCounter >= 0) {
      EXPECT_LE(backupCounter, counter);
    }
    if (counter != last) ++killsThatChangedTheFile;
    last = counter;
  }
  EXPECT_GT(killsThatChangedTheFile, KILLS / 2);
  RecordProperty("killsThatChangedTheFile", killsThatChangedTheFile);
  EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
