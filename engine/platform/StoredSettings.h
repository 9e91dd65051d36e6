#pragma once
// The persistent key-value store of small settings (ints, floats, strings), kept in one file in
// the data folder. Values live in memory; Save writes the whole store to its file atomically
// and off the main loop, so the file always holds a complete earlier or later state. A damaged
// file is reported and the store starts from empty, so that its owners write their defaults.
#include <string>

namespace engine {

class StoredSettings {
 public:
  static constexpr const char* FILE_NAME = "settings.json";

  // Loads the store from filePath, which later saves go to; a missing file is an empty store.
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
