#pragma once
// File reads and crash-safe file writes. A write goes to a temporary file beside the target,
// is flushed to the disk and then renamed over the target, so that the target always holds
// either its old or its new content in full, even when the process dies or the power fails in
// the middle of the write.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/AsyncJob.h"

namespace engine {

class FileIo {
 public:
  // Suffix of the temporary file a write goes to before it replaces the target.
  static constexpr const char* TEMP_SUFFIX = ".tmp";

  // Reads the whole file into outData. False with the reason in outError when it cannot.
  static bool ReadAll(const std::string& path, std::vector<std::uint8_t>& outData,
                      std::string& outError);
  // Replaces the file's content with data, atomically (see above). Blocks: use it off the main
  // loop (WriteAtomicAsync) or where blocking is intended.
  static bool WriteAtomic(const std::string& path, std::span<const std::uint8_t> data,
                          std::string& outError);
  // Copies a file over another, atomically on the side of the destination.
  static bool CopyAtomic(const std::string& from, const std::string& to, std::string& outError);
  // WriteAtomic on the asynchronous jobs' worker; onComplete runs on the main loop.
  static JobHandle WriteAtomicAsync(std::string path, std::vector<std::uint8_t> data,
                                    std::function<void(const JobState&)> onComplete = {});
};

}  // namespace engine
