#pragma once
// One read or one write of a versioned binary save file in "<data folder>/Saves".
//
// A file is the writer's version (int) followed by its owner's fields in the owner's order.
// Reading is synchronous; writing hands a copy of the bytes to Internal::GameSaveManager, whose
// queue writes them off the main loop. Reads never fail loudly to their caller: each returns
// the caller's fallback when there is nothing (more) to read, and the reason goes to the log.
//
//   GameSave save(GameSave::Type::WRITE, SAVE_FILE_VERSION);
//   save.WriteInt(level);
//   save.Save(SAVE_FILE_NAME);
//
//   GameSave save(GameSave::Type::READ, -1);
//   save.Load(SAVE_FILE_NAME);
//   level = save.ReadInt(1);
//
// A file that is missing while its backup exists, empty, unreadable, too large or not a file at
// all (a folder in its place) is damaged: Load reads the backup instead and writes it back as the
// file at once through the save queue. A damaged file is deleted (what is not a file is moved
// aside) before anything is written back, so the queue's backup step never copies it over a good
// backup. The first read that fails stops the reading: it is reported once, and every later read
// returns its fallback.
//
// Owners load through LoadFields, which also turns to the backup when a field cannot be read or
// is out of its domain (the Read overloads that take a domain). Without a good backup the owner
// keeps every field that read and is in its domain, and the others take their fallbacks.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/AsyncJob.h"
#include "engine/core/Log.h"
#include "persistence/BinaryReader.h"
#include "persistence/BinaryWriter.h"

class GameSave {
 public:
  enum class Type { READ = 0, WRITE = 1 };

  static constexpr bool READ_ERROR_VALUE_BOOL = false;
  static constexpr std::int32_t READ_ERROR_VALUE_INT = 0;
  static constexpr std::int64_t READ_ERROR_VALUE_LONG = 0;
  static constexpr float READ_ERROR_VALUE_FLOAT = 0.0f;
  static constexpr double READ_ERROR_VALUE_DOUBLE = 0.0;
  static constexpr const char* READ_ERROR_VALUE_STRING = "";
  static constexpr const char* BACKUP_SUFFIX = "1";
  static constexpr const char* SAVES_FOLDER = "Saves";
  // No save of this game comes near it (its lists are bounded far below); a larger file is not
  // one of ours, and reading it whole could take the memory of the game.
  static constexpr std::size_t MAX_FILE_SIZE = std::size_t{64} << 20;
  // Where a save that is not a file (a folder in its place) is moved: name + this suffix.
  static constexpr const char* DAMAGED_SUFFIX = ".damaged";
  // Most saves are a few ints: room for them is made at once.
  static constexpr std::size_t TYPICAL_FILE_SIZE = 64;

  GameSave(Type type, std::int32_t version);
  // A write save hands its buffer back to the save manager for the next one.
  ~GameSave();
  GameSave(const GameSave&) = default;
  GameSave& operator=(const GameSave&) = default;

  // True when the file or its backup exists: a file lost on its own is recovered from its backup.
  // Something else in the file's place (a folder) counts too: loading sets it aside.
  static bool Exists(const std::string& name);
  // Removes the file and its backup.
  static void Delete(const std::string& name);

  // Reads the whole file (or, when it is damaged, its backup) and its version.
  void Load(const std::string& name);
  // Reads a file's content handed over in memory (a cloud provider's copy) and its version.
  void LoadBytes(const std::string& name, std::vector<std::uint8_t> bytes);
  // What LoadFields could give the owner.
  enum class Loaded {
    WHOLE,   // every field of the file or of its backup: nothing to do
    PARTLY,  // the fields that read and are in their domain, fallbacks for the rest: save them
    NOTHING  // no known layout to read from: set the first-run values and save them
  };
  // Loads the file and reads its fields with readFields, which returns false when it does not
  // know the file's layout (an unknown version). A file whose fields cannot be read whole or are
  // out of their domain is damaged, and its backup is read the same way. When neither is good,
  // readFields runs once more over the file (or the backup when only its layout is known), so
  // that the owner keeps whatever that can still give.
  template <class ReadFields>
  static Loaded LoadFields(const std::string& name, ReadFields readFields);
  // Queues the written bytes for writing to the file.
  void Save(const std::string& name);

  std::int32_t GetVersion() const { return version; }
  bool CanRead() const { return type == Type::READ && reader.has_value(); }
  // A read failed (past the end or bad data) since the load.
  bool IsDamaged() const { return damaged; }

  bool ReadBool(bool fallback);
  std::int32_t ReadInt(std::int32_t fallback);
  std::int64_t ReadLong(std::int64_t fallback);
  float ReadFloat(float fallback);
  double ReadDouble(double fallback);
  std::string ReadString(std::string fallback);
  // The count that opens a list whose items take at least bytesPerItem bytes each; 0 and damage
  // when it is negative or more than the rest of the file can hold.
  std::int32_t ReadCount(std::size_t bytesPerItem);

  // The value when inDomain(value) holds. Otherwise the fallback, and the file counts as damaged
  // for LoadFields (the other fields are still read).
  template <class T, class InDomain>
  T Checked(T value, T fallback, InDomain inDomain);
  template <class InDomain>
  std::int32_t ReadInt(std::int32_t fallback, InDomain inDomain) {
    return Checked(ReadInt(fallback), fallback, inDomain);
  }
  template <class InDomain>
  std::int64_t ReadLong(std::int64_t fallback, InDomain inDomain) {
    return Checked(ReadLong(fallback), fallback, inDomain);
  }

  void WriteBool(bool value);
  void WriteInt(std::int32_t value);
  void WriteLong(std::int64_t value);
  void WriteFloat(float value);
  void WriteDouble(double value);
  void WriteString(std::string_view value);

  // Copies the file to its backup (name + BACKUP_SUFFIX). Safe off the main loop; false with
  // the reason in outError when the copy failed.
  static bool CreateBackup(const std::string& name, std::string& outError);
  // Starts an asynchronous write of the whole file (atomic: the file is its old or its new
  // content); onComplete runs on the main loop.
  static engine::JobHandle SaveAsync(const std::string& name, std::vector<std::uint8_t> data,
                                     std::function<void(const engine::JobState&)> onComplete);
  // Writes the whole file now, blocking; false with the reason in outError.
  static bool SaveSync(const std::string& name, std::span<const std::uint8_t> data,
                       std::string& outError);
  static std::string GetSavesDirectory();
  static std::string GetSaveFilePath(const std::string& name);
  // A cloud-save provider exists and is available (never on the desktop).
  static bool IsCloudSaveAvailable();
  // Once at start-up, before the first save; false when the folder cannot be made.
  static bool CreateSavesDirectory();

 private:
  static std::string Quoted(const std::string& name) { return "\"" + name + "\""; }
  enum class Reading { GOOD, PARTLY, UNKNOWN_LAYOUT };

  static bool FileExists(const std::string& name);
  // A folder (or anything not a file) in the file's place is renamed to name + DAMAGED_SUFFIX, so
  // that the file can be written again; false with the reason logged when that fails.
  static bool SetAsideNonFile(const std::string& name);
  // Reads the file into data; on a damaged file turns to the backup. False when nothing usable.
  bool ReadFileOrBackup(const std::string& name);
  bool ReadBackupOfEmptyFile(const std::string& name);
  // Reads the backup in place of a damaged file that is already deleted or missing; what is
  // wrong with the file completes the messages ("is missing", "could not be read").
  bool ReadBackupInstead(const std::string& name, const std::string& whatIsWrong);
  // Loads only the backup's bytes (LoadFields' second try).
  void LoadBackup(const std::string& name);
  void StartReading();
  // readFields over this save, from its first field.
  template <class ReadFields>
  Reading ReadWith(ReadFields& readFields);
  // Back to the first field of the bytes loaded.
  void Rewind();
  void ReportTrailingBytes() const;
  // The bytes read from the backup become the file again, through the save queue.
  void WriteBack() const;
  static void DeleteDamaged(const std::string& name);
  template <class T, class Read>
  T ReadValue(T fallback, Read read);
  template <class Write>
  void WriteValue(Write write);

  Type type;
  std::int32_t version;
  std::string name;  // the file loaded, for the messages
  bool damaged = false;
  bool outOfDomain = false;
  bool reported = false;  // a problem of these bytes was logged: one message per file
  bool fromBackup = false;
  std::vector<std::uint8_t> data;  // the bytes read; the writer holds the bytes written
  std::optional<BinaryReader> reader;
  BinaryWriter writer;
};

template <class T, class InDomain>
T GameSave::Checked(T value, T fallback, InDomain inDomain) {
  if (inDomain(value)) return value;
  if (!std::exchange(reported, true)) {
    engine::Log::Error("Save file " + Quoted(name) + " holds a value out of its domain");
  }
  outOfDomain = true;
  return fallback;
}

template <class ReadFields>
GameSave::Reading GameSave::ReadWith(ReadFields& readFields) {
  if (!CanRead()) return Reading::UNKNOWN_LAYOUT;
  Rewind();
  if (!readFields(*this)) return Reading::UNKNOWN_LAYOUT;
  if (damaged || outOfDomain) return Reading::PARTLY;
  ReportTrailingBytes();
  return Reading::GOOD;
}

template <class ReadFields>
GameSave::Loaded GameSave::LoadFields(const std::string& name, ReadFields readFields) {
  GameSave save(Type::READ, -1);
  save.Load(name);
  const Reading file = save.ReadWith(readFields);
  if (file == Reading::GOOD) return Loaded::WHOLE;
  if (!save.CanRead()) return Loaded::NOTHING;  // Load has said why
  DeleteDamaged(name);
  GameSave backup(Type::READ, -1);
  Reading second = Reading::UNKNOWN_LAYOUT;
  if (save.fromBackup || !FileExists(name + BACKUP_SUFFIX)) {
    engine::Log::Error("Save file " + Quoted(name) + " is damaged and no good backup is available");
  } else {
    engine::Log::Error("Save file " + Quoted(name) + " is damaged; trying its backup");
    backup.LoadBackup(name);
    second = backup.ReadWith(readFields);
    if (second == Reading::GOOD) {
      engine::Log::Error("Save file " + Quoted(name) +
                         " was damaged but a backup was used successfully");
      backup.WriteBack();
      return Loaded::WHOLE;
    }
    engine::Log::Error("The backup of save file " + Quoted(name) + " is damaged too");
  }
  // The newer bytes first: the file's, unless only the backup's layout is known.
  GameSave& kept = file == Reading::PARTLY ? save : backup;
  if (kept.ReadWith(readFields) != Reading::PARTLY) return Loaded::NOTHING;
  engine::Log::Error("Save file " + Quoted(name) +
                     ": the fields that could be read are kept, the others fall back");
  return Loaded::PARTLY;
}
