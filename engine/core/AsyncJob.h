#pragma once
// Work that leaves the main loop: file writes and web requests. The work runs on a worker
// thread; the main loop learns of its end by polling (RunCompletions, once per frame), and
// routines can wait for it.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct JobState {
  std::atomic<bool> done{false};
  bool succeeded = false;  // read only after done
  std::string error;       // why it failed, read only after done
};

using JobHandle = std::shared_ptr<JobState>;

class AsyncJobs {
 public:
  // Runs work on a worker thread. work returns true on success, or false (or throws) with the
  // reason in error. onComplete runs later on the main loop, in RunCompletions.
  static JobHandle Run(std::function<bool(std::string& error)> work,
                       std::function<void(const JobState&)> onComplete = {});
  // Delivers the completions of finished jobs; called by the runtime each frame.
  static void RunCompletions();
  // Blocks until every started job has finished and delivers their completions: for quitting
  // and going to the background, so that no queued write is lost.
  static void WaitAll();
};

}  // namespace engine
