/*
 * Checks that typed settings come back from disk unchanged, and that a file which cannot be used
 * gives way to its backup or, without one, to empty settings. The fixture opens a file in a test
 * folder, and its restart step saves, waits for the background jobs and opens the file again, so
 * that later reads come from the disk. Settings, jobs and the file fault hook are reached through
 * static calls and outlive a single statement, so the order is change, save, wait, then inspect.
 * The captured log shows how each open or save went, and is cleared before a step whose messages
 * are counted.
 */
#include "engine/platform/StoredSettings.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/AsyncJob.h"
#include "engine/platform/FileIo.h"
#include "src/persistence/SaveFolderFixture.h"

using engine::StoredSettings;
using testing_support::Bytes;

namespace {

class PlatformStoredSettings : public testing_support::SaveFolderTest {
 protected:
  PlatformStoredSettings() : path(folder + "/" + StoredSettings::FILE_NAME) {
    StoredSettings::Open(path);
  }
  // Saves, waits for the write, and opens the file again as a new run would.
  void Restart() {
    StoredSettings::Save();
    // Without this wait, Open could read the file before the save has replaced it.
    engine::AsyncJobs::WaitAll();
    StoredSettings::Open(path);
  }
  const std::string path;
};

TEST_F(PlatformStoredSettings, TypedValuesSurviveARestart) {
  StoredSettings::SetInt("level", -7);
  StoredSettings::SetFloat("volume", 0.1f);
  // A two-byte UTF-8 character, quotes and a line feed: the last two must be escaped in JSON and
  // restored on reading.
  StoredSettings::SetString("name", "J\xC3\xB6rg \"quoted\"\n");
  Restart();
  EXPECT_EQ(StoredSettings::GetInt("level"), -7);
  // Compared exactly, not nearly: the text form must keep enough digits to give back the same
  // float.
  EXPECT_EQ(StoredSettings::GetFloat("volume"), 0.1f);
  EXPECT_EQ(StoredSettings::GetString("name"), "J\xC3\xB6rg \"quoted\"\n");
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  EXPECT_TRUE(log.entries.empty());
}

TEST_F(PlatformStoredSettings, MissingKeysAndOtherTypesGiveTheFallback) {
  StoredSettings::SetInt("count", 3);
  StoredSettings::SetFloat("whole", 2.0f);  // stays a float across a restart
  Restart();
  EXPECT_EQ(StoredSettings::GetInt("absent", 9), 9);
  // A value is not converted to the type asked for. "count" holds the int 3, yet GetString gives
  // "x" and GetFloat gives 0.5, not 3.0; likewise the float 2.0 under "whole" is no int, so GetInt
  // gives 4.
  EXPECT_EQ(StoredSettings::GetString("count", "x"), "x");
  EXPECT_EQ(StoredSettings::GetFloat("count", 0.5f), 0.5f);
  EXPECT_EQ(StoredSettings::GetInt("whole", 4), 4);
  EXPECT_EQ(StoredSettings::GetFloat("whole"), 2.0f);
}

TEST_F(PlatformStoredSettings, HasDeleteAndDeleteAll) {
  StoredSettings::SetString("a", "1");
  StoredSettings::SetInt("b", 2);
  EXPECT_TRUE(StoredSettings::HasKey("a"));
  StoredSettings::DeleteKey("a");
  EXPECT_FALSE(StoredSettings::HasKey("a"));
  EXPECT_TRUE(StoredSettings::HasKey("b"));
  StoredSettings::DeleteAll();
  // Restart saves the emptied settings first, so the check below covers the file as well as the
  // values in memory.
  Restart();
  EXPECT_FALSE(StoredSettings::HasKey("b"));
}

TEST_F(PlatformStoredSettings, DamagedFileWithoutABackupIsKeptAsideAndReportedOnce) {
  struct Case {
    const char* what;
    std::string content;
    std::string reason;  // the end of the error message
  };
  // The first three fail as JSON; the next two parse but have the wrong shape. 4294967296 is 2^32,
  // too big for a 32-bit int, and 18446744073709551615 is 2^64 - 1, which does not fit a signed
  // 64-bit integer either.
  const Case cases[] = {
      {"zero length", "", "syntax error"},
      {"random bytes", "\x9A\x01\xFF\x7F garbage", "syntax error"},
      {"truncated", "{\"sound\": 1, \"lang", "syntax error"},
      {"not an object", "[1, 2]", "not a JSON object"},
      {"nested value", "{\"sound\": {\"x\": 1}}",
       "value of \"sound\" is not an int, a float or a string"},
      {"int out of range", "{\"sound\": 4294967296}", "value of \"sound\" is out of range"},
      {"huge unsigned", "{\"sound\": 18446744073709551615}", "value of \"sound\" is out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.Clear();
    testing_support::WriteRaw(path, Bytes(c.content.begin(), c.content.end()));
    StoredSettings::Open(path);
    ASSERT_EQ(log.Errors().size(), 1u);
    const std::string error = log.Errors()[0];
    // With a start position of 0, rfind can match at the beginning or not at all, so this tests
    // for a prefix.
    EXPECT_EQ(error.rfind("Stored settings file \"" + path + "\" is damaged (", 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_TRUE(error.ends_with("; it was kept as \"" + path +
                                ".damaged\"; there is no backup, starting from defaults"))
        << error;
    EXPECT_EQ(testing_support::ReadRaw(path + ".damaged"),
              Bytes(c.content.begin(), c.content.end()))
        << "the defaults written later replace nothing of the player's";
    // Nothing is taken from a file that fails part of the way: the truncated case has a readable
    // "sound" before the cut, and it is dropped too.
    EXPECT_FALSE(StoredSettings::HasKey("sound"));
    std::filesystem::remove(path + "1");  // each case without a backup

    StoredSettings::SetInt("sound", 1);
    // Clears the error checked above, so an empty log after Restart shows that the damage is not
    // reported again.
    log.Clear();
    Restart();
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(StoredSettings::GetInt("sound"), 1);
  }
}

// Each save keeps the previous content as the backup; a file that is damaged, cannot be read
// (a folder in its place) or is missing beside its backup gives way to it, which is written
// back as the file at once.
TEST_F(PlatformStoredSettings, ABadFileTurnsToTheBackupOfTheLastSave) {
  StoredSettings::SetInt("sound", 0);
  Restart();
  StoredSettings::SetInt("music", 0);
  Restart();  // the backup holds sound alone, the file sound and music
  ASSERT_TRUE(std::filesystem::exists(path + "1"));
  const Bytes backup = testing_support::ReadRaw(path + "1");
  const struct {
    const char* what;
    // Puts the file into the state under test. For the folder case the file must go first, as a
    // directory cannot be created over it, and the inner "x" keeps the folder from being empty.
    std::function<void()> damage;
    const char* problem;
  } cases[] = {
      {"damaged",
       [&] {
         testing_support::WriteRaw(path, {'{', '"'});
       },
       "is damaged ("},
      {"a folder",
       [&] { std::filesystem::remove(path), std::filesystem::create_directories(path + "/x"); },
       "cannot be read ("},
      {"missing", [&] { std::filesystem::remove(path); }, "is missing; its backup was used"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each round starts from the same backup bytes, whatever the round before left behind.
    testing_support::WriteRaw(path + "1", backup);
    // remove_all, unlike remove, also deletes a folder that has something in it, and does nothing
    // if the path is absent.
    std::filesystem::remove_all(path + ".damaged");
    c.damage();
    log.Clear();
    StoredSettings::Open(path);
    // The write-back may still be running as a job when Open returns; the byte comparisons below
    // need it finished.
    engine::AsyncJobs::WaitAll();
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find(c.problem), std::string::npos) << log.Errors()[0];
    EXPECT_TRUE(log.Errors()[0].ends_with("its backup was used")) << log.Errors()[0];
    // The fallback is 1 and the stored value 0, so getting 0 proves that the value came from the
    // backup.
    EXPECT_EQ(StoredSettings::GetInt("sound", 1), 0);
    EXPECT_EQ(testing_support::ReadRaw(path), backup) << "written back";
    EXPECT_EQ(testing_support::ReadRaw(path + "1"), backup) << "the backup stays";
    log.Clear();
    // The second Open finds the file written back, so it has nothing to report.
    StoredSettings::Open(path);
    EXPECT_TRUE(log.entries.empty());
  }
}

TEST_F(PlatformStoredSettings, FailedSaveIsReported) {
  // The hook's result stands for an errno value: EACCES makes the open step fail, and 0 lets the
  // other steps go on.
  engine::FileIo::SetFaultHook([](engine::FileIo::Step step, const std::string&) {
    return step == engine::FileIo::Step::Open ? EACCES : 0;
  });
  StoredSettings::SetInt("a", 1);
  StoredSettings::Save();
  engine::AsyncJobs::WaitAll();
  // Removed only after the wait, because the write happens in a job and would succeed if the hook
  // went too early. Left in place, it would also fail the saves of later tests.
  engine::FileIo::SetFaultHook({});
  ASSERT_EQ(log.Errors().size(), 1u);
  // The path in the message goes on with a dot after the settings file's name, so the open that
  // failed was of a file beside it.
  EXPECT_TRUE(log.Errors()[0].starts_with("Could not save stored settings: Could not open \"" +
                                          path + "."));
  EXPECT_TRUE(log.Errors()[0].ends_with("\": Permission denied"));
}

}  // namespace
