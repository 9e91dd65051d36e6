#pragma once
// File reads and crash-safe file writes. A write goes to a temporary file beside the target,
// is flushed to the disk and then renamed over the target, so that the target always holds
// either its old or its new content in full, even when the process dies or the power fails in
// the middle of the write.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/AsyncJob.h"

namespace engine {

class FileIo {
 public:
  // Suffix of the temporary file a write goes to before it replaces the target. Each write has a
  // name of its own (target + "." + process id + "." + write number + suffix), so that two
  // writers of one file never write into each other's temporary file.
  static constexpr const char* TEMP_SUFFIX = ".tmp";

  // The steps of a write, for the fault hook.
  enum class Step { Open, Write, Sync, Close, Rename };
  // Tests make a step fail with the hook's errno (for example ENOSPC); 0 lets the step run.
  // Set it only while no write is running.
  using FaultHook = std::function<int(Step step, const std::string& path)>;
  static void SetFaultHook(FaultHook hook);

  // Reads the whole file into outData. False with the reason in outError when it cannot, or when
  // the file is larger than maxBytes (the reason names the file).
  static bool ReadAll(const std::string& path, std::vector<std::uint8_t>& outData,
                      std::string& outError, std::size_t maxBytes = SIZE_MAX);
  // Replaces the file's content with data, atomically (see above). Blocks: use it off the main
  // loop (WriteAtomicAsync) or where blocking is intended.
  static bool WriteAtomic(const std::string& path, std::span<const std::uint8_t> data,
                          std::string& outError);
  // Copies a file over another, atomically on the side of the destination.
  static bool CopyAtomic(const std::string& from, const std::string& to, std::string& outError);
  // WriteAtomic on the asynchronous jobs' worker; onComplete runs on the main loop.
  static JobHandle WriteAtomicAsync(std::string path, std::vector<std::uint8_t> data,
                                    std::function<void(const JobState&)> onComplete = {});
  // Removes the temporary files that writes killed half-way left in a folder. Only while no
  // other process writes there (the data folder's instance lock). Returns how many it removed.
  static int RemoveLeftoverTempFiles(const std::string& folder);
  enum class LockResult { TAKEN, HELD_BY_ANOTHER, NOT_WRITABLE };
  // Takes an exclusive lock on the file (created when missing) for as long as the process
  // lives. When it is not TAKEN, outError says why: another process holds the lock, or the
  // file cannot be created or opened for writing (a read-only folder).
  static LockResult LockForProcess(const std::string& path, std::string& outError);
};

}  // namespace engine
