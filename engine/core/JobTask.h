#pragma once
// What both back ends of AsyncJob (a worker thread on desktop, the main loop in the browser)
// keep of a job, and how they run its work.
#include <exception>
#include <functional>
#include <string>

#include "engine/core/AsyncJob.h"

namespace engine {

struct JobTask {
  std::function<bool(std::string&)> work;
  std::function<void(const JobState&)> onComplete;
  JobHandle state;

  // Runs the work and records its outcome; a throw is a failure with its message. Does not mark
  // the job done: each back end does that when the outcome may be seen.
  void RunWork() {
    std::string error;
    bool ok = false;
    try {
      ok = work(error);
    } catch (const std::exception& e) {
      error = e.what();
    } catch (...) {
      error = "unknown error";
    }
    state->succeeded = ok;
    state->error = ok ? std::string() : error;
  }
};

}  // namespace engine
