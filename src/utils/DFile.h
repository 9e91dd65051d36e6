#pragma once
// Files in the app's persistent data folder and in the read-only streaming assets. Paths are
// relative, with "/" as separator.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class DFile {
 public:
  using Bytes = std::vector<std::uint8_t>;

  static std::string GetPersistentDataPath(const std::string& path);
  static std::string GetStreamingDataPath(const std::string& path);

  // Whether the persistent file exists; creates every missing folder of path on the way.
  static bool PersistentDataExists(const std::string& path);
  // All bytes of the persistent file; absent when it cannot be read.
  static std::optional<Bytes> ReadPersistentData(const std::string& path);
  // Writes all bytes, replacing the file; false when that failed.
  static bool WritePersistentData(const std::string& path, std::span<const std::uint8_t> data);
  // False when there was nothing to delete or it could not be deleted.
  static bool DeletePersistentData(const std::string& path);

  static bool StreamingAssetExists(const std::string& path);
  // The asset's bytes; absent when it cannot be read.
  static std::optional<Bytes> ReadStreamingAsset(const std::string& path);
  // Copies the asset when the persistent file does not exist yet; a failed read writes nothing.
  static void CopyFromStreamingToPersistent(const std::string& streamingPath,
                                            const std::string& persistentPath);
};
