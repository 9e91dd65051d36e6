/*
 * Checks the binary save format and how GameSave behaves on good, damaged and misused files. A
 * WRITE save collects a version and fields, Save() queues the bytes with the manager, and quitting
 * puts them on the disk; a READ save loads the file and hands the fields back in the order they
 * were written. Nothing in the file names its fields, so reads must follow the order of the
 * writes. Each read takes a fallback, which it returns once the data has run out or proved bad.
 * The tests also compare the log, since the number and wording of messages are part of the
 * behaviour.
 */
#include "persistence/GameSave.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "persistence/GameSaveManager.h"
#include "src/persistence/SaveFolderFixture.h"

using testing_support::Bytes;
using testing_support::SaveFolderTest;

namespace {

// Save() needs a live manager to queue into, so the fixture creates one before each test.
class PersistenceGameSave : public SaveFolderTest {
 protected:
  PersistenceGameSave() {
    manager =
        engine::GameObject::Create("GameSaveManager")->AddComponent<Internal::GameSaveManager>();
  }

  // Writes what is queued to the disk, as quitting does.
  void WriteOut() { runtime->NotifyQuit(); }

  // Returns the bytes as they stand on the disk after a flush, not the queued copy, so comparisons
  // cover the whole path of a save.
  Bytes Written(GameSave& save, const std::string& name = "layout.bin") {
    save.Save(name);
    WriteOut();
    return SaveFile(name);
  }

  GameSave LoadOf(const std::string& name) {
    // A READ save must be given -1, because its version comes from the file; another number is
    // reported as an error.
    GameSave save(GameSave::Type::READ, -1);
    save.Load(name);
    return save;
  }

  Internal::GameSaveManager* manager = nullptr;
};

TEST_F(PersistenceGameSave, FieldsAreWrittenByteExactAfterTheVersion) {
  GameSave save(GameSave::Type::WRITE, 2);
  save.WriteBool(true);
  save.WriteBool(false);
  save.WriteInt(-2);
  save.WriteLong(0x0102030405060708LL);
  save.WriteFloat(1.5f);
  save.WriteDouble(-0.25);
  save.WriteString("h\xC3\xA9");  // "hé": two characters, three bytes
  // Numbers are stored lowest byte first. The long 0x0102030405060708 therefore starts with 08,
  // 1.5f (0x3FC00000) ends in C0 3F, and -0.25 (0xBFD0000000000000) ends in D0 BF. The string's
  // prefix is 3 because it counts bytes, not characters.
  const Bytes expected = {
      0x02, 0x00, 0x00, 0x00,                          // version
      0x01, 0x00,                                      // bools
      0xFE, 0xFF, 0xFF, 0xFF,                          // int
      0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,  // long
      0x00, 0x00, 0xC0, 0x3F,                          // float
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD0, 0xBF,  // double
      0x03, 'h',  0xC3, 0xA9,                          // string
  };
  EXPECT_EQ(Written(save), expected);
}

TEST_F(PersistenceGameSave, VersionAloneMakesAFourByteFile) {
  GameSave save(GameSave::Type::WRITE, 7);
  EXPECT_EQ(Written(save), (Bytes{0x07, 0x00, 0x00, 0x00}));
  // The whole log must be empty here, warnings included: a save without fields is valid.
  EXPECT_TRUE(log.entries.empty());
}

TEST_F(PersistenceGameSave, StringPrefixCountsBytesInSevenBitGroups) {
  struct Case {
    std::size_t length;
    Bytes prefix;
  };
  // Each prefix byte carries seven bits of the length, lowest first, and its high bit says that
  // another byte follows. 200 is 1 * 128 + 72, so it becomes 72 + 0x80 = 0xC8 and then 0x01. The
  // pairs 127/128 and 16383/16384 sit on either side of the points where the prefix grows by a
  // byte.
  const Case cases[] = {{0, {0x00}},
                        {1, {0x01}},
                        {127, {0x7F}},
                        {128, {0x80, 0x01}},
                        {200, {0xC8, 0x01}},
                        {16383, {0xFF, 0x7F}},
                        {16384, {0x80, 0x80, 0x01}}};
  for (const Case& c : cases) {
    GameSave save(GameSave::Type::WRITE, 0);
    save.WriteString(std::string(c.length, 'x'));
    Bytes file = Written(save);
    // The 4 is the version at the front of the file.
    ASSERT_EQ(file.size(), 4 + c.prefix.size() + c.length) << c.length;
    EXPECT_EQ(Bytes(file.begin() + 4, file.begin() + 4 + c.prefix.size()), c.prefix) << c.length;
    EXPECT_EQ(LoadOf("layout.bin").ReadString("fallback"), std::string(c.length, 'x'));
  }
}

TEST_F(PersistenceGameSave, EveryTypeRoundTripsIncludingExtremesAndNonAsciiText) {
  // The text mixes characters of one, two, three and four bytes. The literal is split after \x9C
  // because the b and e of "ber" are hex digits and would be taken into the escape.
  const std::string text =
      "\xC3\x9C"
      "ber 100 \xE2\x82\xAC \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80";
  GameSave save(GameSave::Type::WRITE, 3);
  save.WriteBool(true);
  save.WriteInt(std::numeric_limits<std::int32_t>::min());
  save.WriteLong(std::numeric_limits<std::int64_t>::max());
  save.WriteFloat(-std::numeric_limits<float>::infinity());
  save.WriteDouble(std::numeric_limits<double>::denorm_min());
  save.WriteString(text);
  save.WriteString("");
  save.Save("all.bin");
  WriteOut();

  GameSave read = LoadOf("all.bin");
  EXPECT_EQ(read.GetVersion(), 3);
  EXPECT_TRUE(read.ReadBool(false));
  EXPECT_EQ(read.ReadInt(0), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(read.ReadLong(0), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(read.ReadFloat(0), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(read.ReadDouble(0), std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(read.ReadString("fallback"), text);
  // A stored empty string must come back as empty. The non-empty fallback makes the difference
  // visible.
  EXPECT_EQ(read.ReadString("fallback"), "");
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(PersistenceGameSave, AnyNonZeroByteReadsAsTrue) {
  PutSaveFile("flags.bin", {0, 0, 0, 0, 0x00, 0x01, 0x02, 0xFF});
  GameSave read = LoadOf("flags.bin");
  // Each fallback is the opposite of the expected value, so a read that fell back could not pass
  // unnoticed.
  EXPECT_FALSE(read.ReadBool(true));
  EXPECT_TRUE(read.ReadBool(false));
  EXPECT_TRUE(read.ReadBool(false));
  EXPECT_TRUE(read.ReadBool(false));
}

TEST_F(PersistenceGameSave, ReadingPastTheEndReturnsTheFallbackAfterTheGoodFields) {
  // Four bytes of version and one int, 0x2A = 42, use up the file exactly. The second ReadInt then
  // finds 0 of its 4 bytes.
  PutSaveFile("score.bin", {0x01, 0, 0, 0, 0x2A, 0, 0, 0});
  GameSave read = LoadOf("score.bin");
  EXPECT_EQ(read.ReadInt(-1), 42);
  EXPECT_EQ(read.ReadInt(-1), -1);
  EXPECT_EQ(read.ReadString("none"), "none");
  // The first failure stops the reading: one message, however many reads follow.
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(read.ReadLong(7), 7);
  EXPECT_EQ(log.Errors(),
            (std::vector<std::string>{
                "Save file \"score.bin\": Unexpected end of save data: 4 bytes needed, 0 left"}));
}

TEST_F(PersistenceGameSave, MissingFileWarnsAndEveryReadFallsBack) {
  GameSave read = LoadOf("progress.bin");
  EXPECT_EQ(
      log.Messages(engine::LogLevel::Warning),
      (std::vector<std::string>{"Attempted to load nonexistent save file \"progress.bin\"."}));
  // A missing file gives version 0 and one warning. The later reads fall back without an error, so
  // a first run is not treated as damage.
  EXPECT_EQ(read.GetVersion(), 0);
  EXPECT_FALSE(read.CanRead());
  EXPECT_EQ(read.ReadInt(5), 5);
  EXPECT_EQ(read.ReadString("x"), "x");
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(PersistenceGameSave, ZeroLengthFileTurnsToItsBackup) {
  struct Case {
    const char* what;
    bool backupExists;
    Bytes backup;
    std::string error;
    int expectedValue;
  };
  // The good backup holds version 0 and the int 0x0190 = 400. The value -1 is the fallback of the
  // read and stands for no recovery.
  const Case cases[] = {
      {"no backup", false, {}, "File \"gems.bin\" is 0 bytes and no backup is available", -1},
      {"empty backup", true, {}, "Backup for file \"gems.bin\" is 0 bytes", -1},
      {"good backup",
       true,
       {0, 0, 0, 0, 0x90, 0x01, 0, 0},
       "File \"gems.bin\" was 0 bytes but a backup was used successfully",
       400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.Clear();
    // The backup of an earlier case would otherwise still be there and change the result of this
    // one.
    std::filesystem::remove(SavePath("gems.bin1"));
    PutSaveFile("gems.bin", {});
    if (c.backupExists) PutSaveFile("gems.bin1", c.backup);

    GameSave read = LoadOf("gems.bin");
    EXPECT_EQ(log.Errors(), std::vector<std::string>{c.error});
    EXPECT_EQ(read.ReadInt(-1), c.expectedValue);
    // The empty file is gone after the load in all three cases, even with a good backup: the
    // recovered bytes are only queued at this point, and nothing has flushed them yet.
    EXPECT_FALSE(std::filesystem::exists(SavePath("gems.bin")));
    EXPECT_EQ(std::filesystem::exists(SavePath("gems.bin1")), c.backupExists);
    // A recovered file is written back at once.
    if (c.expectedValue > 0) {
      ASSERT_EQ(manager->saveQueue().size(), 1u);
      EXPECT_EQ(manager->saveQueue().front().data, c.backup);
    }
  }
}

TEST_F(PersistenceGameSave, DamagedFilesFallBackFieldByField) {
  struct Case {
    const char* what;
    Bytes file;
    int version;
    int firstInt;
    std::string string;
    std::vector<std::string> errors;
  };
  // Most cases hold a version, the int 9 and then a faulty string, so the int must still read
  // well. FF FF FF FF 07 is 31 one-bits, 2147483647, the largest length allowed, and fails only
  // for lack of bytes. With 0F as the fifth byte a 32nd bit is set, which is too large, and a
  // sixth byte is refused as a bad prefix. The lone 80 promises another byte, hence "2 bytes
  // needed, 1 left".
  std::vector<Case> cases = {
      {"shorter than the version",
       {0x01, 0x00},
       0,
       -1,
       "fallback",
       {"Unexpected end of save data: 4 bytes needed, 2 left"}},
      {"string cut short",
       {1, 0, 0, 0, 9, 0, 0, 0, 0x0A, 'a', 'b', 'c'},
       1,
       9,
       "fallback",
       {"Unexpected end of save data: 10 bytes needed, 3 left"}},
      {"string length far beyond the file",
       {1, 0, 0, 0, 9, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x07},
       1,
       9,
       "fallback",
       {"Unexpected end of save data: 2147483647 bytes needed, 0 left"}},
      {"string length of six groups",
       {1, 0, 0, 0, 9, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01},
       1,
       9,
       "fallback",
       {"Bad 7-bit encoded string length in save data"}},
      {"string length above 31 bits",
       {1, 0, 0, 0, 9, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F},
       1,
       9,
       "fallback",
       {"String length in save data is too large"}},
      {"string length prefix cut short",
       {1, 0, 0, 0, 9, 0, 0, 0, 0x80},
       1,
       9,
       "fallback",
       {"Unexpected end of save data: 2 bytes needed, 1 left"}},
      {"more bytes than fields", {2, 0, 0, 0, 9, 0, 0, 0, 2, 'o', 'k', 0xDE, 0xAD}, 2, 9, "ok", {}},
      {"a four-byte character",
       {1, 0, 0, 0, 9, 0, 0, 0, 4, 0xF0, 0x9F, 0x98, 0x80},
       1,
       9,
       "\xF0\x9F\x98\x80",
       {}},
  };
  const Bytes notUtf8[] = {
      {0xC3, 0x28},              // a bad continuation byte
      {0xC0, 0x80},              // an overlong form
      {0xED, 0xA0, 0x80},        // a surrogate
      {0xF4, 0x90, 0x80, 0x80},  // above U+10FFFF
      {'o', 0xFF},               // a byte never in UTF-8
      {0xE2, 0x82},              // a character cut short
  };
  for (const Bytes& text : notUtf8) {
    // The length byte is correct and below 128, so one byte is enough for the prefix and only the
    // UTF-8 check can reject the string.
    Bytes file = {1, 0, 0, 0, 9, 0, 0, 0, static_cast<std::uint8_t>(text.size())};
    file.insert(file.end(), text.begin(), text.end());
    cases.push_back(
        {"not UTF-8", file, 1, 9, "fallback", {"String in save data is not valid UTF-8"}});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.Clear();
    PutSaveFile("damaged.bin", c.file);
    GameSave read = LoadOf("damaged.bin");
    EXPECT_EQ(read.GetVersion(), c.version);
    EXPECT_EQ(read.ReadInt(-1), c.firstInt);
    // In the case shorter than the version the load itself has failed already. Both reads then
    // fall back, and the log still holds one message.
    EXPECT_EQ(read.ReadString("fallback"), c.string);
    std::vector<std::string> named;
    for (const std::string& e : c.errors) named.push_back("Save file \"damaged.bin\": " + e);
    EXPECT_EQ(log.Errors(), named);
    // Bytes left over after the last field do not count as damage.
    EXPECT_EQ(read.IsDamaged(), !c.errors.empty());
  }
}

TEST_F(PersistenceGameSave, RandomBytesNeverReadOutOfBounds) {
  // The fixed seed gives the same files on every run, so a failing round can be repeated from its
  // traced number.
  std::mt19937 random(1234);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    Bytes file(random() % 64);
    for (auto& byte : file) byte = static_cast<std::uint8_t>(random());
    PutSaveFile("random.bin", file);
    log.Clear();
    GameSave read = LoadOf("random.bin");
    // Only files of one to three bytes fail at the version. An empty file goes the way of the
    // backup instead and is not marked as damaged.
    EXPECT_EQ(read.IsDamaged(), !file.empty() && file.size() < 4) << "only the version is read";
    // Each read either succeeds quietly or returns its fallback; the first failure logs one
    // error naming the file, and every read after it falls back quietly. What a string holds
    // came from the file.
    bool failed = read.IsDamaged();
    std::size_t errors = log.Errors().size();
    // Call this straight after each read: it compares the log with its size at the previous call.
    // `failed` is updated last, so during the checks it still describes the reads before this one.
    auto check = [&](bool gotFallback) {
      const bool newError = log.Errors().size() > errors;
      errors = log.Errors().size();
      EXPECT_EQ(newError, read.IsDamaged() && !failed);
      if (failed) {
        EXPECT_TRUE(!newError && gotFallback) << "a read after a failure";
      }
      if (newError) {
        EXPECT_TRUE(gotFallback);
        EXPECT_TRUE(log.Errors().back().starts_with("Save file \"random.bin\": "));
      }
      failed = failed || newError;
    };
    const std::string kFallbackText = "\x01 fallback";
    const std::string text = read.ReadString(kFallbackText);
    check(text == kFallbackText);
    auto fromFile = [&](const std::string& t) { return t == kFallbackText ? 0 : t.size(); };
    check(read.ReadLong(0x7EADBEEF12345678) == 0x7EADBEEF12345678);
    // A true may be the fallback or a real byte, so the value alone cannot tell. Only together
    // with IsDamaged() does it mean a fallback.
    check(read.ReadBool(true) && read.IsDamaged());
    const std::string more = read.ReadString(kFallbackText);
    check(more == kFallbackText);
    // Text taken from the file can never be longer than the file. A fallback counts as 0 because
    // it did not come from there.
    EXPECT_LE(fromFile(text) + fromFile(more), file.size());
  }
}

TEST_F(PersistenceGameSave, BadVersionArgumentsAreReported) {
  GameSave write(GameSave::Type::WRITE, -3);
  EXPECT_EQ(log.Errors(),
            std::vector<std::string>{
                "You should provide a valid version number for a WRITE game save file"});
  // The bad version is reported but still written: -3 is FD FF FF FF.
  EXPECT_EQ(Written(write), (Bytes{0xFD, 0xFF, 0xFF, 0xFF}));

  log.Clear();
  GameSave read(GameSave::Type::READ, 0);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{
                              "You should not provide a version number for a READ game save file"});
  // The 0 passed in is not kept. With no file loaded the version is -1.
  EXPECT_EQ(read.GetVersion(), -1);
}

TEST_F(PersistenceGameSave, MisusedSavesWarnAndDoNothing) {
  GameSave write(GameSave::Type::WRITE, 1);
  write.Load("x.bin");
  // Reading from a WRITE save returns the fallback without a warning of its own, which is why the
  // list below has three entries.
  EXPECT_EQ(write.ReadInt(8), 8);
  EXPECT_FALSE(write.CanRead());

  GameSave read(GameSave::Type::READ, -1);
  read.WriteInt(1);
  read.Save("x.bin");
  EXPECT_EQ(log.Messages(engine::LogLevel::Warning),
            (std::vector<std::string>{"Load() called on WRITE game save.",
                                      "Game save not ready to write.",
                                      "Save() called on READ game save."}));
  EXPECT_TRUE(manager->saveQueue().empty());
}

TEST_F(PersistenceGameSave, TheSavesFolderIsMadeAtStartUpNotByEachSave) {
  std::filesystem::remove_all(GameSave::GetSavesDirectory());
  // Constructing a save must not bring the folder back. Only CreateSavesDirectory() does.
  GameSave read(GameSave::Type::READ, -1);
  EXPECT_FALSE(std::filesystem::exists(folder + "/Saves"));
  EXPECT_TRUE(GameSave::CreateSavesDirectory());
  EXPECT_TRUE(std::filesystem::is_directory(folder + "/Saves"));
}

TEST_F(PersistenceGameSave, ExistsAndDelete) {
  EXPECT_FALSE(GameSave::Exists("offers.bin"));
  GameSave::Delete("offers.bin");  // absent: nothing happens
  PutSaveFile("offers.bin", {2, 0, 0, 0});
  EXPECT_TRUE(GameSave::Exists("offers.bin"));
  // A backup alone keeps the save alive (it is recovered from); Delete removes both.
  PutSaveFile("offers.bin1", {2, 0, 0, 0});
  std::filesystem::remove(SavePath("offers.bin"));
  EXPECT_TRUE(GameSave::Exists("offers.bin"));
  GameSave::Delete("offers.bin");
  EXPECT_FALSE(GameSave::Exists("offers.bin"));
  // Neither deleting an absent save nor deleting a lone backup may log anything.
  EXPECT_TRUE(log.entries.empty());
}

TEST_F(PersistenceGameSave, SavingWithoutAManagerIsReportedNotLost) {
  engine::Destroy(manager->gameObject());
  // A frame has to pass so that the manager is really gone before Save() looks for it.
  Step();
  GameSave save(GameSave::Type::WRITE, 0);
  save.Save("lost.bin");
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"No save manager to write save \"lost.bin\""});
}

}  // namespace
