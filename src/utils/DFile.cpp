/*
 * Reads, writes, tests and deletes whole files under the persistent and streaming roots. Both
 * kinds of read end in ReadAll, and no file stays open after a call. WritePersistentData creates
 * no folders, so a path with new folders needs PersistentDataExists first, the order
 * CopyFromStreamingToPersistent follows.
 */
#include "utils/DFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/platform/DataFolders.h"

namespace fs = std::filesystem;

namespace {
std::optional<DFile::Bytes> ReadAll(const std::string& fullPath) {
  std::ifstream in(fullPath, std::ios::binary);
  if (!in) return std::nullopt;
  // The extra parentheses keep this from being parsed as a function declaration. An empty file
  // gives an empty vector, not an absent result.
  DFile::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}
}  // namespace

std::string DFile::GetPersistentDataPath(const std::string& path) {
  return engine::DataFolders::persistent() + "/" + path;
}

std::string DFile::GetStreamingDataPath(const std::string& path) {
  return engine::DataFolders::streamingAssets() + "/" + path;
}

bool DFile::PersistentDataExists(const std::string& path) {
  fs::path full = GetPersistentDataPath(path);
  std::error_code error;
  // A failure here is not reported itself; the file then simply does not exist.
  fs::create_directories(full.parent_path(), error);
  return fs::exists(full, error);
}

std::optional<DFile::Bytes> DFile::ReadPersistentData(const std::string& path) {
  return ReadAll(GetPersistentDataPath(path));
}

bool DFile::WritePersistentData(const std::string& path, std::span<const std::uint8_t> data) {
  std::ofstream out(GetPersistentDataPath(path), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  // Closing flushes the buffer, so a late write error still reaches the test below. A failed open
  // also ends there, since writing to a failed stream does nothing.
  out.close();
  return static_cast<bool>(out);
}

bool DFile::DeletePersistentData(const std::string& path) {
  std::error_code error;
  return fs::remove(GetPersistentDataPath(path), error);
}

// On the desktop the streaming assets are plain files of the assets root, so a read is the whole
// of what the phone's local request does.
bool DFile::StreamingAssetExists(const std::string& path) {
  // This loads the whole asset, and one that exists but cannot be read counts as missing.
  return ReadStreamingAsset(path).has_value();
}

std::optional<DFile::Bytes> DFile::ReadStreamingAsset(const std::string& path) {
  std::error_code error;
  std::string full = GetStreamingDataPath(path);
  // Turns away folders, which some platforms let a stream open.
  if (!fs::is_regular_file(full, error)) return std::nullopt;
  return ReadAll(full);
}

void DFile::CopyFromStreamingToPersistent(const std::string& streamingPath,
                                          const std::string& persistentPath) {
  if (PersistentDataExists(persistentPath)) return;
  if (auto bytes = ReadStreamingAsset(streamingPath)) WritePersistentData(persistentPath, *bytes);
}
