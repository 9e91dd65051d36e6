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
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

  GameSave(Type type, std::int32_t version);

  static bool Exists(const std::string& name);
  static void Delete(const std::string& name);

  // Reads the whole file (or, when it is empty, its backup) and its version.
  void Load(const std::string& name);
  // Queues the written bytes for writing to the file.
  void Save(const std::string& name);

  std::int32_t GetVersion() const { return version; }
  bool CanRead() const { return type == Type::READ && reader.has_value(); }

  bool ReadBool(bool fallback);
  std::int32_t ReadInt(std::int32_t fallback);
  std::int64_t ReadLong(std::int64_t fallback);
  float ReadFloat(float fallback);
  double ReadDouble(double fallback);
  std::string ReadString(std::string fallback);

  void WriteBool(bool value);
  void WriteInt(std::int32_t value);
  void WriteLong(std::int64_t value);
  void WriteFloat(float value);
  void WriteDouble(double value);
  void WriteString(std::string_view value);

  // Copies the file to its backup (name + BACKUP_SUFFIX). Safe off the main loop; false with
  // the reason in outError when the copy failed.
  static bool CreateBackup(const std::string& name, std::string& outError);
  static std::string GetSavesDirectory();
  static std::string GetSaveFilePath(const std::string& name);

  // The persistent data folder the saves folder lives in.
  static void SetDataFolder(std::string folder);
  static const std::string& GetDataFolder();

 private:
  static std::string Quoted(const std::string& name) { return "\"" + name + "\""; }
  static void CreateSavesDirectory();
  // Reads the file into data; on an empty file turns to the backup. False when nothing usable.
  bool ReadFileOrBackup(const std::string& name);
  bool ReadBackupOfEmptyFile(const std::string& name);
  template <class T, class Read>
  T ReadValue(T fallback, Read read);
  template <class Write>
  void WriteValue(Write write);

  Type type;
  std::int32_t version;
  std::vector<std::uint8_t> data;  // the bytes read; the writer holds the bytes written
  std::optional<BinaryReader> reader;
  BinaryWriter writer;
};
