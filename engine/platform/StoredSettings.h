#pragma once
// The persistent key-value store of small settings (ints, floats, strings), kept in one file in
// the data folder. Values live in memory; Save writes the whole store to its file atomically
// and off the main loop, so the file always holds a complete earlier or later state, and keeps
// the previous content as a backup (FILE_NAME + BACKUP_SUFFIX). A file that is damaged, cannot
// be read or is missing beside its backup is reported and its backup is used; without a good
// backup the store starts from empty, so that its owners write their defaults. The damaged file
// is first moved aside (+ DAMAGED_SUFFIX), so that defaults never replace the player's own
// settings; when it cannot be moved, nothing is written in that run.
#include <string>

namespace engine {

class StoredSettings {
 public:
  static constexpr const char* FILE_NAME = "settings.json";
  static constexpr const char* BACKUP_SUFFIX = "1";
  static constexpr const char* DAMAGED_SUFFIX = ".damaged";

  // Loads the store from filePath, which later saves go to; a missing file is an empty store.
  // Without a call, the first use opens FILE_NAME in the persistent data folder.
  static void Open(const std::string& filePath);
  static const std::string& filePath();

  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  // The stored value, or fallback when the key is missing or holds another type.
  static int GetInt(const std::string& key, int fallback = 0);
  static float GetFloat(const std::string& key, float fallback = 0.0f);
  static std::string GetString(const std::string& key, const std::string& fallback = "");

  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);

  // Writes the store to its file through engine::AsyncJobs; a failure is logged on completion.
  static void Save();
};

}  // namespace engine
