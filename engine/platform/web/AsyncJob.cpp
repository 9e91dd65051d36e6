// The browser's asynchronous jobs: the page has one thread, so a job runs on the main loop at
// the start of the next frame (never inside Run, which callers may hold locks or state across),
// in the order the jobs were started. Writing to the in-memory data folder costs a copy, far less
// than a worker's start-up; what is slow, storing to IndexedDB, is asynchronous in the browser
// anyway. A job is done once its batch has been flushed there: the game says a save is kept only
// when it is.
#include "engine/core/AsyncJob.h"

#include <deque>
#include <vector>

#include "engine/core/JobTask.h"
#include "engine/core/Log.h"
#include "engine/platform/web/WebStorage.h"

namespace engine {
namespace {

using Task = JobTask;

struct Jobs {
  std::deque<Task> queued;
  std::vector<Task> finished;  // done and stored, their completions not yet delivered
};

Jobs& TheJobs() {
  static Jobs jobs;
  return jobs;
}

// Runs what is queued and hands the batch to one flush of the data folder.
void RunQueued() {
  Jobs& jobs = TheJobs();
  if (jobs.queued.empty()) return;
  auto batch = std::make_shared<std::vector<Task>>();
  while (!jobs.queued.empty()) {
    batch->push_back(std::move(jobs.queued.front()));
    jobs.queued.pop_front();
    batch->back().RunWork();
  }
  web::FlushStorage([batch](const std::string& storeError) {
    for (Task& task : *batch) {
      if (!storeError.empty() && task.state->succeeded) {
        task.state->succeeded = false;
        task.state->error = "the browser did not store it: " + storeError;
      }
      task.state->done.store(true, std::memory_order_release);
      TheJobs().finished.push_back(std::move(task));
    }
  });
}

void DeliverFinished() {
  std::vector<Task> finished;
  finished.swap(TheJobs().finished);
  for (Task& task : finished) {
    if (!task.onComplete) continue;
    try {
      task.onComplete(*task.state);
    } catch (const std::exception& e) {
      Log::Error(std::string("Asynchronous job completion failed: ") + e.what());
    }
  }
}

}  // namespace

JobHandle AsyncJobs::Run(std::function<bool(std::string&)> work,
                         std::function<void(const JobState&)> onComplete) {
  auto state = std::make_shared<JobState>();
  TheJobs().queued.push_back({std::move(work), std::move(onComplete), state});
  return state;
}

void AsyncJobs::RunCompletions() {
  RunQueued();
  DeliverFinished();
}

// The page cannot block: the writes are made now and their flush is started; it completes
// after the page's current task (a hidden or closing page still gets it committed).
void AsyncJobs::WaitAll() {
  RunQueued();
  DeliverFinished();
}

}  // namespace engine
