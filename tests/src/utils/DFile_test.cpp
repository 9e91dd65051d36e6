/*
 * Exercises the file helpers against real folders on disk. The fixture points the global
 * DataFolders at a temporary tree, with one folder for persistent data and one for streaming
 * assets, and puts the old values back afterwards. Tests write assets directly through WriteAsset,
 * then go through DFile and check both its results and what is left on disk.
 */
#include "utils/DFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/DataFolders.h"

namespace fs = std::filesystem;

namespace {

// Fresh persistent and streaming folders per test.
class FileHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run in parallel processes out of each
    // other's folders.
    root = fs::temp_directory_path() /
           ("dfile_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root / "assets");
    fs::create_directories(root / "data");
    savedPersistent = engine::DataFolders::persistent();
    savedStreaming = engine::DataFolders::streamingAssets();
    // The persistent folder ends in a slash and the streaming one does not, so the path test
    // covers both forms of joining.
    engine::DataFolders::setPersistent((root / "data").string() + "/");
    engine::DataFolders::setStreamingAssets((root / "assets").string());
  }
  void TearDown() override {
    // DataFolders is shared by the whole process, so later tests would otherwise use a folder that
    // has been removed.
    engine::DataFolders::setPersistent(savedPersistent);
    engine::DataFolders::setStreamingAssets(savedStreaming);
    fs::remove_all(root);
  }
  void WriteAsset(const std::string& path, const std::string& text) {
    fs::create_directories((root / "assets" / path).parent_path());
    std::ofstream(root / "assets" / path, std::ios::binary) << text;
  }
  static DFile::Bytes BytesOf(const std::string& text) { return {text.begin(), text.end()}; }

  fs::path root;
  std::string savedPersistent, savedStreaming;
};

TEST_F(FileHelpers, PathsJoinTheFoldersWithOneSeparator) {
  EXPECT_EQ(DFile::GetPersistentDataPath("Saves/progress.bin"),
            (root / "data").string() + "/Saves/progress.bin");
  EXPECT_EQ(DFile::GetStreamingDataPath("Videos/a.mp4"),
            (root / "assets").string() + "/Videos/a.mp4");
}

TEST_F(FileHelpers, ExistsCreatesTheMissingFolders) {
  // The query has a side effect: it creates the parent folder even though the answer is false.
  EXPECT_FALSE(DFile::PersistentDataExists("SharePictures/Icon.jpg"));
  EXPECT_TRUE(fs::is_directory(root / "data" / "SharePictures"));
}

TEST_F(FileHelpers, WriteReadDeleteRoundTrip) {
  EXPECT_FALSE(DFile::ReadPersistentData("missing.bin").has_value());
  ASSERT_TRUE(DFile::WritePersistentData("a.bin", BytesOf("first version")));
  ASSERT_TRUE(DFile::WritePersistentData("a.bin", BytesOf("second")));  // replaces, no tail left
  // The second text is shorter than the first, so bytes left from the old file would show up here.
  EXPECT_EQ(DFile::ReadPersistentData("a.bin"), BytesOf("second"));
  EXPECT_TRUE(DFile::DeletePersistentData("a.bin"));
  EXPECT_FALSE(DFile::PersistentDataExists("a.bin"));
  EXPECT_FALSE(DFile::DeletePersistentData("a.bin"));
  // Writing does not create folders, unlike PersistentDataExists, so a path under a missing folder
  // fails.
  EXPECT_FALSE(DFile::WritePersistentData("no/such/folder.bin", BytesOf("x")));
}

TEST_F(FileHelpers, StreamingAssetsAreRead) {
  WriteAsset("Icons/icon.png", "png bytes");
  EXPECT_TRUE(DFile::StreamingAssetExists("Icons/icon.png"));
  EXPECT_EQ(DFile::ReadStreamingAsset("Icons/icon.png"), BytesOf("png bytes"));
  EXPECT_FALSE(DFile::StreamingAssetExists("Icons/missing.png"));
  EXPECT_FALSE(DFile::StreamingAssetExists("Icons"));  // a folder is no asset
}

TEST_F(FileHelpers, CopyLeavesAnExistingFileAndSkipsAFailedRead) {
  WriteAsset("Videos/ad.mp4", "shipped");
  DFile::CopyFromStreamingToPersistent("Videos/ad.mp4", "Tovren/ad.mp4");
  // The Tovren folder did not exist before, so the copy must have created it.
  EXPECT_EQ(DFile::ReadPersistentData("Tovren/ad.mp4"), BytesOf("shipped"));

  ASSERT_TRUE(DFile::WritePersistentData("Tovren/ad.mp4", BytesOf("downloaded")));
  DFile::CopyFromStreamingToPersistent("Videos/ad.mp4", "Tovren/ad.mp4");
  EXPECT_EQ(DFile::ReadPersistentData("Tovren/ad.mp4"), BytesOf("downloaded"));

  DFile::CopyFromStreamingToPersistent("Videos/missing.mp4", "Tovren/other.mp4");
  // A source that cannot be read must not leave an empty file behind, since a later copy would
  // take it for an existing one and keep it.
  EXPECT_FALSE(fs::exists(root / "data" / "Tovren" / "other.mp4"));
}

}  // namespace
