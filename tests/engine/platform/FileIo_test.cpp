/*
 * Checks that an atomic write either replaces a file completely or leaves the old content in
 * place, and that failures come back as false with a readable message. Each test works inside the
 * fixture's save folder, calls FileIo, and then compares the disk and the error string. Failures
 * are provoked with a static fault hook or with paths that do not exist.
 */
#include "engine/platform/FileIo.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "src/persistence/SaveFolderFixture.h"

using engine::FileIo;
using testing_support::Bytes;

namespace {

class PlatformFileIo : public testing_support::SaveFolderTest {};

TEST_F(PlatformFileIo, AtomicWriteReplacesTheWholeFileAndLeavesNoTemporary) {
  const std::string path = folder + "/data.bin";
  std::string error;
  ASSERT_TRUE(FileIo::WriteAtomic(path, Bytes(1000, 0xAA), error)) << error;
  // The second content is far shorter than the first, 3 bytes against 1000, so any leftover tail
  // of the old file would show in the read.
  ASSERT_TRUE(FileIo::WriteAtomic(path, Bytes{1, 2, 3}, error)) << error;
  Bytes read;
  ASSERT_TRUE(FileIo::ReadAll(path, read, error)) << error;
  EXPECT_EQ(read, (Bytes{1, 2, 3}));
  EXPECT_FALSE(std::filesystem::exists(path + FileIo::TEMP_SUFFIX));
}

TEST_F(PlatformFileIo, FailedWriteKeepsTheOldContentAndSaysWhy) {
  const std::string path = folder + "/data.bin";
  testing_support::WriteRaw(path, {7});
  // The hook's return value stands in for errno at that step: EACCES makes the open fail, 0 lets
  // the other steps go ahead.
  FileIo::SetFaultHook([](FileIo::Step step, const std::string&) {
    return step == FileIo::Step::Open ? EACCES : 0;
  });
  std::string error;
  EXPECT_FALSE(FileIo::WriteAtomic(path, Bytes{1, 2}, error));
  // The hook must go before the last check, so that the missing folder is what makes that write
  // fail.
  FileIo::SetFaultHook({});
  EXPECT_TRUE(error.starts_with("Could not open \"" + path + "."));
  EXPECT_TRUE(error.ends_with(std::string(FileIo::TEMP_SUFFIX) + "\": Permission denied"));
  EXPECT_EQ(testing_support::ReadRaw(path), Bytes{7});

  EXPECT_FALSE(FileIo::WriteAtomic(folder + "/missing/x.bin", Bytes{1}, error));
}

TEST_F(PlatformFileIo, CopyAndReadReportMissingSources) {
  std::string error;
  Bytes read;
  EXPECT_FALSE(FileIo::ReadAll(folder + "/missing.bin", read, error));
  EXPECT_EQ(error, "Could not open \"" + folder + "/missing.bin\": No such file or directory");
  EXPECT_FALSE(FileIo::CopyAtomic(folder + "/missing.bin", folder + "/copy.bin", error));
  EXPECT_FALSE(std::filesystem::exists(folder + "/copy.bin"));
}

}  // namespace
