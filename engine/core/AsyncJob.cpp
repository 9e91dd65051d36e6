/*
 * Runs jobs one at a time on a background thread and hands their completions to the main loop. A
 * job goes from queue_ to the worker, then to finished_, where RunCompletions or WaitAll picks it
 * up. One mutex guards both lists and the pending count; it is held neither during work nor during
 * completions, so both may start further jobs.
 */
#include "engine/core/AsyncJob.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/JobTask.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

using Task = JobTask;

// One worker: file writes must keep their order, and web requests are few.
class Worker {
 public:
  ~Worker() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void Push(Task task) {
    {
      std::lock_guard lock(mutex_);
      if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
      queue_.push_back(std::move(task));
      ++pending_;
    }
    wake_.notify_all();
  }

  // Main loop only.
  void DeliverFinished() {
    std::vector<Task> finished;
    {
      std::lock_guard lock(mutex_);
      finished.swap(finished_);
    }
    for (Task& task : finished) {
      if (!task.onComplete) continue;
      try {
        task.onComplete(*task.state);
      } catch (const std::exception& e) {
        Log::Error(std::string("Asynchronous job completion failed: ") + e.what());
      }
    }
  }

  void WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return pending_ == 0; });
  }

 private:
  void Loop() {
    for (;;) {
      Task task;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // An empty queue here means the worker is stopping. Jobs still queued at that point run
        // first, so the destructor's join waits for them.
        if (queue_.empty()) return;
        task = std::move(queue_.front());
        queue_.pop_front();
      }
      task.RunWork();
      task.state->done.store(true, std::memory_order_release);
      {
        std::lock_guard lock(mutex_);
        finished_.push_back(std::move(task));
        // Lowered only once the job is in finished_, under the same lock: when WaitIdle returns,
        // DeliverFinished finds each job it waited for.
        --pending_;
      }
      idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Task> queue_;
  std::vector<Task> finished_;
  int pending_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

Worker& TheWorker() {
  static Worker worker;
  return worker;
}

}  // namespace

JobHandle AsyncJobs::Run(std::function<bool(std::string&)> work,
                         std::function<void(const JobState&)> onComplete) {
  auto state = std::make_shared<JobState>();
  TheWorker().Push({std::move(work), std::move(onComplete), state});
  return state;
}

void AsyncJobs::RunCompletions() {
  TheWorker().DeliverFinished();
}

void AsyncJobs::WaitAll() {
  TheWorker().WaitIdle();
  TheWorker().DeliverFinished();
}

}  // namespace engine
