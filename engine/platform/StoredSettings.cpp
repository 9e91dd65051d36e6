#include "engine/platform/StoredSettings.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/DataFolders.h"
#include "engine/platform/FileIo.h"

namespace engine {
namespace {

using Value = std::variant<int, float, std::string>;

struct Store {
  std::string path;
  std::map<std::string, Value> values;
  // The file could not be read nor moved aside: writing would replace the player's settings
  // with values that are not theirs, so nothing is written this run.
  bool keepFile = false;
};

// Open works on the store through this function. Through TheStore it would find the path still
// empty and call itself without end.
Store& TheStoreUnopened() {
  static Store store;
  return store;
}

Store& TheStore() {
  Store& store = TheStoreUnopened();
  // An empty path marks a store not opened yet.
  if (store.path.empty()) {
    StoredSettings::Open(DataFolders::persistent() + "/" + StoredSettings::FILE_NAME);
  }
  return store;
}

// The file is a JSON object: ints as integers, floats as numbers with a fraction or exponent,
// strings as strings. Anything else makes the whole file count as damaged.
Value ParseValue(const std::string& key, const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) {
    // Unsigned values are tested before the conversion below, which would wrap a huge one into
    // range: 18446744073709551615 would become -1 and pass.
    const bool tooLarge =
        value.is_number_unsigned() && value.get<std::uint64_t>() > std::numeric_limits<int>::max();
    const auto number = value.get<std::int64_t>();
    if (tooLarge || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max()) {
      throw std::runtime_error("value of \"" + key + "\" is out of range");
    }
    return static_cast<int>(number);
  }
  if (value.is_number_float()) return static_cast<float>(value.get<double>());
  throw std::runtime_error("value of \"" + key + "\" is not an int, a float or a string");
}

std::map<std::string, Value> Parse(const std::vector<std::uint8_t>& bytes) {
  const nlohmann::json document = nlohmann::json::parse(bytes.begin(), bytes.end());
  if (!document.is_object()) throw std::runtime_error("not a JSON object");
  std::map<std::string, Value> values;
  for (const auto& [key, value] : document.items()) values[key] = ParseValue(key, value);
  return values;
}

std::string Serialize(const std::map<std::string, Value>& values) {
  nlohmann::json document = nlohmann::json::object();
  for (const auto& entry : values) {
    const std::string& key = entry.first;  // clang before 16 cannot capture a structured binding
    // The value is written with its own type, so a float 2 is stored as 2.0 and reads back as a
    // float, not an int.
    std::visit([&document, &key](const auto& v) { document[key] = v; }, entry.second);
  }
  return document.dump(1);
}

template <class T>
T Get(const std::string& key, const T& fallback) {
  auto found = TheStore().values.find(key);
  if (found == TheStore().values.end()) return fallback;
  // The stored type must match exactly, with no conversion: a key set with SetInt gives GetFloat
  // its fallback, just as a missing key does.
  const T* value = std::get_if<T>(&found->second);
  return value ? *value : fallback;
}

}  // namespace

namespace {

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// The values of a file; absent when it cannot be read or parsed, with what is wrong in
// outProblem ("cannot be read (...)", "is damaged (...)").
std::optional<std::map<std::string, Value>> ReadValues(const std::string& path,
                                                       std::string& outProblem) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!FileIo::ReadAll(path, bytes, error)) {
    outProblem = "cannot be read (" + error + ")";
    return std::nullopt;
  }
  try {
    return Parse(bytes);
  } catch (const std::exception& e) {
    outProblem = "is damaged (" + std::string(e.what()) + ")";
    return std::nullopt;
  }
}

// Renames a damaged file (or whatever stands in its place) so that nothing written later
// replaces what the player had. The reason it failed, or empty.
std::string SetAside(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove_all(path + StoredSettings::DAMAGED_SUFFIX, ec);
  std::filesystem::rename(path, path + StoredSettings::DAMAGED_SUFFIX, ec);
  return ec ? ec.message() : std::string();
}

}  // namespace

void StoredSettings::Open(const std::string& filePath) {
  Store& store = TheStoreUnopened();
  store.path = filePath;
  store.values.clear();
  store.keepFile = false;
  const std::string quoted = "\"" + filePath + "\"";
  const std::string backup = filePath + BACKUP_SUFFIX;
  std::string problem;  // what is wrong with the file, for the messages
  if (Exists(filePath)) {
    if (auto values = ReadValues(filePath, problem)) {
      store.values = std::move(*values);
      return;
    }
    const std::string setAsideError = SetAside(filePath);
    if (setAsideError.empty()) {
      problem += "; it was kept as \"" + filePath + DAMAGED_SUFFIX + "\"";
    } else {
      problem += " and cannot be moved aside (" + setAsideError + "): settings are not saved";
      store.keepFile = true;
    }
  } else if (Exists(backup)) {
    problem = "is missing";
  } else {
    return;  // the first run
  }
  std::string backupError = "there is no backup";
  if (Exists(backup)) {
    if (auto values = ReadValues(backup, backupError)) {
      store.values = std::move(*values);
      Log::Error("Stored settings file " + quoted + " " + problem + "; its backup was used");
      if (!store.keepFile) Save();  // the backup becomes the file again
      return;
    }
    backupError = "its backup " + backupError + " too";
  }
  Log::Error("Stored settings file " + quoted + " " + problem + "; " + backupError +
             ", starting from defaults");
}

const std::string& StoredSettings::filePath() {
  return TheStore().path;
}

bool StoredSettings::HasKey(const std::string& key) {
  return TheStore().values.contains(key);
}

void StoredSettings::DeleteKey(const std::string& key) {
  TheStore().values.erase(key);
}

void StoredSettings::DeleteAll() {
  TheStore().values.clear();
}

int StoredSettings::GetInt(const std::string& key, int fallback) {
  return Get(key, fallback);
}

float StoredSettings::GetFloat(const std::string& key, float fallback) {
  return Get(key, fallback);
}

std::string StoredSettings::GetString(const std::string& key, const std::string& fallback) {
  return Get(key, fallback);
}

void StoredSettings::SetInt(const std::string& key, int value) {
  // Replaces the value and its type, so a key that held a string is an int from here on.
  TheStore().values[key] = value;
}

void StoredSettings::SetFloat(const std::string& key, float value) {
  TheStore().values[key] = value;
}

void StoredSettings::SetString(const std::string& key, const std::string& value) {
  TheStore().values[key] = value;
}

// Like a save file, the previous content is copied to the backup before each write.
void StoredSettings::Save() {
  const Store& store = TheStore();
  if (store.keepFile) return;  // said when the file was opened
  std::error_code ignored;  // a folder that cannot be made fails the write, which is reported
  std::filesystem::create_directories(std::filesystem::path(store.path).parent_path(), ignored);
  const std::string text = Serialize(store.values);
  auto backupError = std::make_shared<std::string>();
  AsyncJobs::Run(
      [path = store.path, bytes = std::vector<std::uint8_t>(text.begin(), text.end()),
       backupError](std::string& error) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) {
          FileIo::CopyAtomic(path, path + BACKUP_SUFFIX, *backupError);
        }
        return FileIo::WriteAtomic(path, bytes, error);
      },
      [backupError](const JobState& job) {
        if (!backupError->empty()) Log::Error("Could not back up stored settings: " + *backupError);
        if (!job.succeeded) Log::Error("Could not save stored settings: " + job.error);
      });
}

}  // namespace engine
