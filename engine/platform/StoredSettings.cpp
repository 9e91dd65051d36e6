/*
 * Settings live in one in-memory map from key to an int, float or string, and getters and setters
 * touch only that map. The first use opens the default file in the persistent data folder, unless
 * Open has already named another. Changes reach the disk only through Save, which writes the whole
 * map as JSON; opening a file again discards whatever was not saved. Nothing here locks, so
 * callers on several threads would have to take turns.
 */
#include "engine/platform/StoredSettings.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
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

void StoredSettings::Open(const std::string& filePath) {
  Store& store = TheStoreUnopened();
  // The path is set before reading, so it holds even when the file is missing or damaged, and a
  // later Save creates or replaces that file.
  store.path = filePath;
  store.values.clear();
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!FileIo::ReadAll(filePath, bytes, error)) return;  // first run: no file yet
  try {
    // Parse builds a separate map, so a file that fails halfway leaves the store empty rather than
    // partly filled.
    store.values = Parse(bytes);
  } catch (const std::exception& e) {
    Log::Error("Stored settings file \"" + filePath +
               "\" is damaged, starting from defaults: " + e.what());
  }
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

void StoredSettings::Save() {
  const Store& store = TheStore();
  std::error_code ignored;  // a folder that cannot be made fails the write, which is reported
  std::filesystem::create_directories(std::filesystem::path(store.path).parent_path(), ignored);
  // The text is made now, before the write is queued, so settings changed after this call wait for
  // the next Save. A failed write is only logged; the values in memory stay.
  const std::string text = Serialize(store.values);
  FileIo::WriteAtomicAsync(store.path, std::vector<std::uint8_t>(text.begin(), text.end()),
                           [](const JobState& job) {
                             if (!job.succeeded)
                               Log::Error("Could not save stored settings: " + job.error);
                           });
}

}  // namespace engine
