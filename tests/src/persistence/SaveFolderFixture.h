/*
 * Points GameSave at a temporary folder for the lifetime of one test and puts the former folder
 * back afterwards. Derived fixtures place raw bytes before a manager loads and compare the bytes
 * it wrote.
 */
#pragma once
// A runtime with a fresh, empty data folder per test, and helpers to look at the raw files.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/RuntimeFixture.h"
#include "engine/core/AsyncJob.h"
#include "persistence/GameSave.h"

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

inline std::string MakeTempFolder() {
  // mkdtemp replaces the six X characters in place, so the string must be writable; a failure
  // gives an empty string.
  std::string pattern = (std::filesystem::temp_directory_path() / "saves-XXXXXX").string();
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

inline Bytes ReadRaw(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing file gives no bytes, just like an empty one.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteRaw(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

class SaveFolderTest : public RuntimeTest {
 protected:
  SaveFolderTest() : folder(MakeTempFolder()) {
    previousFolder_ = GameSave::GetDataFolder();
    GameSave::SetDataFolder(folder);
    // Asked for only after the switch, so that the directory belongs to the new folder.
    std::filesystem::create_directories(GameSave::GetSavesDirectory());
  }
  ~SaveFolderTest() override {
    // The order matters: pending writes end and the runtime goes away while the folder still
    // exists; only then is the setting restored and the folder deleted.
    engine::AsyncJobs::WaitAll();
    runtime.reset();
    GameSave::SetDataFolder(previousFolder_);
    std::filesystem::remove_all(folder);
  }

  static std::string SavePath(const std::string& name) { return GameSave::GetSaveFilePath(name); }
  static Bytes SaveFile(const std::string& name) { return ReadRaw(SavePath(name)); }
  static void PutSaveFile(const std::string& name, const Bytes& bytes) {
    WriteRaw(SavePath(name), bytes);
  }

  const std::string folder;

 private:
  std::string previousFolder_;
};

}  // namespace testing_support
