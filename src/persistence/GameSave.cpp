/*
 * Collects the fields of a save being written in writer, and for one being read fills data from
 * the file, its backup, the cloud or memory and puts reader over it. The version is the first int
 * of the bytes: the constructor writes it and StartReading takes it back, so the owner's fields
 * follow in both directions. Typed reads pass through ReadValue and typed writes through
 * WriteValue, which check the save's type. The reader is a view of data, so whatever changes data
 * must emplace a new reader before the next read. Finished bytes, and those recovered from a
 * backup, go to the save manager's queue.
 */
#include "persistence/GameSave.h"

#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/DataFolders.h"
#include "engine/platform/FileIo.h"
#include "persistence/CloudSaveManagerBase.h"
#include "persistence/GameSaveManager.h"

namespace fs = std::filesystem;
using engine::Log;

GameSave::GameSave(Type type, std::int32_t version) : type(type), version(version) {
  if (type == Type::WRITE) {
    if (version < 0)
      Log::Error("You should provide a valid version number for a WRITE game save file");
    if (auto* manager = Internal::GameSaveManager::instance) {
      // The buffer may hold an earlier save's bytes; the BinaryWriter constructor empties it and
      // keeps its room.
      writer = BinaryWriter(manager->TakeBuffer());
    }
    // Needed after the swap above because the manager hands out a buffer without room when it has
    // no spare one. A reused buffer that is already large enough is left as it is.
    writer.Reserve(TYPICAL_FILE_SIZE);
    writer.WriteInt(version);
  } else {
    if (version >= 0)
      Log::Error("You should not provide a version number for a READ game save file");
    // Replaces a version passed by mistake, so that a READ save has -1 until a load sets it.
    this->version = -1;
  }
}

GameSave::~GameSave() {
  if (type != Type::WRITE) return;
  if (auto* manager = Internal::GameSaveManager::instance)
    manager->GiveBackBuffer(writer.TakeBuffer());
}

bool GameSave::IsCloudSaveAvailable() {
  CloudSaveManagerBase* cloud = CloudSaveManagerBase::instance;
  // True implies that the instance is not null, which is why callers use it afterwards without a
  // check of their own.
  return cloud && cloud->IsCloudSaveAvailable();
}

bool GameSave::FileExists(const std::string& name) {
  std::error_code ec;
  return fs::is_regular_file(GetSaveFilePath(name), ec);
}

bool GameSave::Exists(const std::string& name) {
  // With a cloud provider available, its answer is final: neither the local file nor the local
  // backup is looked at.
  if (IsCloudSaveAvailable()) return CloudSaveManagerBase::instance->Exists(name);
  std::error_code ec;
  // symlink_status does not follow links, so a link whose target is gone still counts as something
  // in the file's place, and loading can set it aside.
  return fs::exists(fs::symlink_status(GetSaveFilePath(name), ec)) ||
         FileExists(name + BACKUP_SUFFIX);
}

// The backup goes too: a save deleted on purpose must not come back from it.
void GameSave::Delete(const std::string& name) {
  if (IsCloudSaveAvailable()) CloudSaveManagerBase::instance->Delete(name);
  std::error_code ec;
  // A missing file is no error for fs::remove, so a save with only one of the two files is deleted
  // just the same.
  fs::remove(GetSaveFilePath(name), ec);
  fs::remove(GetSaveFilePath(name + BACKUP_SUFFIX), ec);
}

void GameSave::DeleteDamaged(const std::string& name) {
  std::error_code ec;
  fs::remove(GetSaveFilePath(name), ec);
  if (ec) Log::Error("Could not delete damaged save " + Quoted(name) + ": " + ec.message());
}

bool GameSave::SetAsideNonFile(const std::string& name) {
  const std::string path = GetSaveFilePath(name);
  const std::string aside = path + DAMAGED_SUFFIX;
  std::error_code ec;
  // An earlier folder set aside under this name would make the rename fail if it still had
  // content. The rename sets ec anew, so only its result decides what is returned.
  fs::remove_all(aside, ec);
  fs::rename(path, aside, ec);
  if (ec) {
    Log::Error("Save file " + Quoted(name) + " is not a file and cannot be moved aside (" +
               ec.message() + "): it cannot be written");
    return false;
  }
  Log::Error("Save file " + Quoted(name) + " was not a file; it was moved to " +
             Quoted(name + DAMAGED_SUFFIX));
  return true;
}

void GameSave::Load(const std::string& name) {
  if (type == Type::WRITE) {
    Log::Warning("Load() called on WRITE game save.");
    return;
  }
  // Without this, a load that finds nothing would leave the reader of the previous load in place,
  // and CanRead would still be true.
  reader.reset();
  this->name = name;
  damaged = outOfDomain = reported = fromBackup = false;
  if (IsCloudSaveAvailable()) {
    LoadBytes(name, CloudSaveManagerBase::instance->GetSaveData(name));
    return;
  }
  if (!Exists(name)) {
    Log::Warning("Attempted to load nonexistent save file " + Quoted(name) + ".");
  } else if (ReadFileOrBackup(name)) {
    reader.emplace(data);
  }
  // Runs without a reader too: ReadInt then gives its fallback, so the version after a failed load
  // is 0 and no longer -1.
  StartReading();
}

void GameSave::LoadBytes(const std::string& name, std::vector<std::uint8_t> bytes) {
  if (type == Type::WRITE) {
    Log::Warning("Load() called on WRITE game save.");
    return;
  }
  this->name = name;
  damaged = outOfDomain = reported = fromBackup = false;
  data = std::move(bytes);
  // Empty bytes get a reader as well, so CanRead is true, but reading the version from them fails
  // and marks the save as damaged.
  reader.emplace(data);
  StartReading();
}

void GameSave::LoadBackup(const std::string& name) {
  this->name = name;
  damaged = outOfDomain = reported = false;
  // Set even if the read below fails; without a reader, ReadWith then reports an unknown layout.
  fromBackup = true;
  std::string error;
  if (engine::FileIo::ReadAll(GetSaveFilePath(name + BACKUP_SUFFIX), data, error, MAX_FILE_SIZE)) {
    reader.emplace(data);
  } else {
    Log::Error(error);
  }
  StartReading();
}

void GameSave::StartReading() {
  // The version is read like a field, so bytes too short to hold it count as damage.
  version = ReadInt(0);
}

// Problems already reported stay reported: a second pass over the same bytes says nothing new.
void GameSave::Rewind() {
  if (!reader) return;
  // A BinaryReader cannot step back, so a new one starts over the same bytes. StartReading then
  // takes the version again, which leaves the owner's first field as the next value.
  reader.emplace(data);
  damaged = outOfDomain = false;
  StartReading();
}

bool GameSave::ReadFileOrBackup(const std::string& name) {
  std::error_code ec;
  // Something is there but it is not a regular file. The result of moving it aside is not needed
  // here: the backup can be loaded even if its bytes cannot be written back yet.
  if (fs::exists(fs::symlink_status(GetSaveFilePath(name), ec)) && !FileExists(name)) {
    SetAsideNonFile(name);
    return ReadBackupInstead(name, "is not a file");
  }
  if (!FileExists(name)) return ReadBackupInstead(name, "is missing");
  std::string error;
  // Fails for a file above MAX_FILE_SIZE as well as for one that cannot be read.
  if (!engine::FileIo::ReadAll(GetSaveFilePath(name), data, error, MAX_FILE_SIZE)) {
    Log::Error(error);
    DeleteDamaged(name);
    return ReadBackupInstead(name, "could not be read");
  }
  // A file of 0 bytes reads without an error, so it needs its own check.
  return !data.empty() || ReadBackupOfEmptyFile(name);
}

bool GameSave::ReadBackupInstead(const std::string& name, const std::string& whatIsWrong) {
  const std::string backup = GetSaveFilePath(name + BACKUP_SUFFIX);
  std::error_code ec;
  if (!fs::is_regular_file(backup, ec)) {
    Log::Error("File " + Quoted(name) + " " + whatIsWrong + " and no backup is available");
    return false;
  }
  std::string error;
  if (!engine::FileIo::ReadAll(backup, data, error, MAX_FILE_SIZE)) {
    Log::Error(error);
    return false;
  }
  if (data.empty()) {
    Log::Error("Backup for file " + Quoted(name) + " is 0 bytes");
    return false;
  }
  Log::Error("File " + Quoted(name) + " " + whatIsWrong + " but a backup was used successfully");
  // Tells LoadFields that these bytes are already the backup's, so that it does not try the same
  // backup again when a field turns out bad.
  fromBackup = true;
  WriteBack();
  return true;
}

void GameSave::WriteBack() const {
  if (Internal::GameSaveManager* manager = Internal::GameSaveManager::instance) {
    // Uses the member name, which Load sets before it looks for a backup. The queue copies the
    // bytes, so this save may be destroyed before they are written. Without a manager the load
    // still succeeds, but the file is not restored.
    manager->Save(name, data);
  }
}

void GameSave::ReportTrailingBytes() const {
  if (reader && reader->remaining() > 0) {
    Log::Warning("Save file " + Quoted(name) + " has " + std::to_string(reader->remaining()) +
                 " bytes after its fields; they are ignored");
  }
}

bool GameSave::ReadBackupOfEmptyFile(const std::string& name) {
  std::error_code ec;
  // Must come before WriteBack: the queued write first copies an existing file to the backup, and
  // that would replace the good backup with 0 bytes.
  fs::remove(GetSaveFilePath(name), ec);
  if (ec)
    Log::Error("Could not close and delete corrupt save " + Quoted(name) + ": " + ec.message());

  const std::string backup = GetSaveFilePath(name + BACKUP_SUFFIX);
  std::string error;
  if (!fs::is_regular_file(backup, ec)) {
    Log::Error("File " + Quoted(name) + " is 0 bytes and no backup is available");
    return false;
  }
  if (!engine::FileIo::ReadAll(backup, data, error, MAX_FILE_SIZE)) {
    Log::Error(error);
    return false;
  }
  if (data.empty()) {
    Log::Error("Backup for file " + Quoted(name) + " is 0 bytes");
    return false;
  }
  Log::Error("File " + Quoted(name) + " was 0 bytes but a backup was used successfully");
  fromBackup = true;
  WriteBack();
  return true;
}

void GameSave::Save(const std::string& name) {
  if (type == Type::READ) {
    Log::Warning("Save() called on READ game save.");
    return;
  }
  // The cloud copy comes in addition to the local file, which is queued below in either case.
  if (IsCloudSaveAvailable()) CloudSaveManagerBase::instance->Save(name, writer.data());
  Internal::GameSaveManager* manager = Internal::GameSaveManager::instance;
  if (!manager) {
    // Losing a save quietly would pass for success.
    Log::Error("No save manager to write save " + Quoted(name));
    return;
  }
  // The writer keeps its bytes, so the same save can be saved again, also under another name.
  manager->Save(name, writer.data());
}

// After the first failure nothing more is read: the fields after it are not where they should be.
template <class T, class Read>
T GameSave::ReadValue(T fallback, Read read) {
  // Covers a WRITE save, a save not loaded and a load that found nothing. After damage, say at the
  // third of five fields, the last three all give their fallbacks.
  if (!CanRead() || damaged) return fallback;
  try {
    return read(*reader);
  } catch (const std::exception& e) {
    damaged = true;
    // The flag is shared with Checked, so a file with both an unreadable and an out-of-domain
    // value is logged once.
    if (!std::exchange(reported, true)) Log::Error("Save file " + Quoted(name) + ": " + e.what());
    return fallback;
  }
}

bool GameSave::ReadBool(bool fallback) {
  return ReadValue(fallback, [](BinaryReader& r) { return r.ReadBool(); });
}
std::int32_t GameSave::ReadInt(std::int32_t fallback) {
  return ReadValue(fallback, [](BinaryReader& r) { return r.ReadInt(); });
}
std::int64_t GameSave::ReadLong(std::int64_t fallback) {
  return ReadValue(fallback, [](BinaryReader& r) { return r.ReadLong(); });
}
float GameSave::ReadFloat(float fallback) {
  return ReadValue(fallback, [](BinaryReader& r) { return r.ReadFloat(); });
}
double GameSave::ReadDouble(double fallback) {
  return ReadValue(fallback, [](BinaryReader& r) { return r.ReadDouble(); });
}
std::string GameSave::ReadString(std::string fallback) {
  return ReadValue(std::move(fallback), [](BinaryReader& r) { return r.ReadString(); });
}
std::int32_t GameSave::ReadCount(std::size_t bytesPerItem) {
  // The fallback of 0 makes the caller's loop run zero times. With 10 bytes left and items of 4
  // bytes, a count of 2 passes (8 bytes) and a count of 3 (12 bytes) is damage.
  return ReadValue(0, [bytesPerItem](BinaryReader& r) { return r.ReadCount(bytesPerItem); });
}

template <class Write>
void GameSave::WriteValue(Write write) {
  if (type != Type::WRITE) {
    Log::Warning("Game save not ready to write.");
    return;
  }
  write(writer);
}

void GameSave::WriteBool(bool value) {
  WriteValue([value](BinaryWriter& w) { w.WriteBool(value); });
}
void GameSave::WriteInt(std::int32_t value) {
  WriteValue([value](BinaryWriter& w) { w.WriteInt(value); });
}
void GameSave::WriteLong(std::int64_t value) {
  WriteValue([value](BinaryWriter& w) { w.WriteLong(value); });
}
void GameSave::WriteFloat(float value) {
  WriteValue([value](BinaryWriter& w) { w.WriteFloat(value); });
}
void GameSave::WriteDouble(double value) {
  WriteValue([value](BinaryWriter& w) { w.WriteDouble(value); });
}
void GameSave::WriteString(std::string_view value) {
  WriteValue([value](BinaryWriter& w) { w.WriteString(value); });
}

bool GameSave::CreateBackup(const std::string& name, std::string& outError) {
  const std::string path = GetSaveFilePath(name);
  std::error_code ec;
  // Having no file to copy is a success, and an existing backup stays untouched. A write after a
  // damaged file was deleted relies on this.
  if (!fs::exists(path, ec)) return true;
  return engine::FileIo::CopyAtomic(path, GetSaveFilePath(name + BACKUP_SUFFIX), outError);
}

engine::JobHandle GameSave::SaveAsync(const std::string& name, std::vector<std::uint8_t> data,
                                      std::function<void(const engine::JobState&)> onComplete) {
  // The bytes are moved along, so the caller need not keep a buffer alive while the write runs.
  return engine::FileIo::WriteAtomicAsync(GetSaveFilePath(name), std::move(data),
                                          std::move(onComplete));
}

bool GameSave::SaveSync(const std::string& name, std::span<const std::uint8_t> data,
                        std::string& outError) {
  // Goes past the queue and makes no backup; the save manager calls CreateBackup first for that
  // reason.
  return engine::FileIo::WriteAtomic(GetSaveFilePath(name), data, outError);
}

std::string GameSave::GetSavesDirectory() {
  return engine::DataFolders::persistent() + "/" + SAVES_FOLDER;
}

std::string GameSave::GetSaveFilePath(const std::string& name) {
  // The name is used unchanged, and a backup is simply the name with its suffix: "slot" has its
  // backup in "slot1". Two saves must therefore not be named "slot" and "slot1", or one would
  // overwrite the other's backup.
  return GetSavesDirectory() + "/" + name;
}

bool GameSave::CreateSavesDirectory() {
  std::error_code ec;
  // Folders that already exist are no error, so this succeeds on later runs too.
  fs::create_directories(GetSavesDirectory(), ec);
  if (ec) Log::Error("Could not create the saves folder: " + ec.message());
  return !ec;
}
