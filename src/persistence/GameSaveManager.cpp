/*
 * Passes queued saves to the asynchronous jobs and takes each result back on the main loop. Save
 * fills saveQueue_, the WriteQueue routine pops its front element into StartWrite, and
 * OnWriteCompleted lowers pendingWrites_, which lets the routine go on. A failed element returns
 * to the queue with retryDue_ set, so the routine pauses first. FlushQueue skips that waiting and
 * starts everything at once. Spare buffers for the writers of saves are kept here as well.
 */
#include "persistence/GameSaveManager.h"

#include <exception>
#include <memory>
#include <utility>

#include "core/ResourceManager.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/platform/FileIo.h"
#include "persistence/GameSave.h"

using engine::Log;

namespace Internal {
namespace {
std::string Quoted(const std::string& name) {
  return "\"" + name + "\"";
}
}  // namespace

void GameSaveManager::Awake() {
  Singleton::SetInstance(this, instance);
  if (GameSave::CreateSavesDirectory()) {
    const int removed = engine::FileIo::RemoveLeftoverTempFiles(GameSave::GetSavesDirectory());
    if (removed > 0) {
      Log::Warning("Removed " + std::to_string(removed) + " unfinished save writes", this);
    }
  }
}

void GameSaveManager::Start() {
  if (ResourceManager::instance) {
    ResourceManager::instance->AddToLoadingQueue([this] { Init(); }, LOADING_STEP_NAME);
  } else {
    Init();
  }
}

void GameSaveManager::OnDestroy() {
  // Only the registered manager clears the pointer; destroying a second one must not unregister
  // the first.
  if (instance == this) instance = nullptr;
}

void GameSaveManager::Save(const std::string& name, std::span<const std::uint8_t> data) {
  // Comes before the size check, so a full queue still takes new data for a file it holds. With 50
  // files waiting, a save of one of them is accepted and a save of another file is refused with an
  // error.
  if (SaveQueueElement* waiting = Find(name)) {
    waiting->data.assign(data.begin(), data.end());
    return;
  }
  if (static_cast<int>(saveQueue_.size()) >= MAX_SAVE_QUEUE_SIZE) {
    Log::Error("Save queue is full, could not queue " + Quoted(name), this);
    return;
  }
  saveQueue_.push_back({name, {data.begin(), data.end()}});
}

std::vector<std::uint8_t> GameSaveManager::TakeBuffer() {
  if (spareBuffers_.empty()) return {};
  std::vector<std::uint8_t> buffer = std::move(spareBuffers_.back());
  spareBuffers_.pop_back();
  return buffer;
}

// A buffer grown for a large file is let go rather than kept for the small ones.
void GameSaveManager::GiveBackBuffer(std::vector<std::uint8_t> buffer) {
  // A capacity of 0 is what a writer without room of its own gives back; keeping it would use up
  // one of the few places for nothing.
  if (buffer.capacity() == 0 || buffer.capacity() > MAX_SPARE_BUFFER_SIZE) return;
  if (spareBuffers_.size() < MAX_SPARE_BUFFERS) spareBuffers_.push_back(std::move(buffer));
}

void GameSaveManager::Init() {
  if (!writer_) writer_ = StartRoutine(WriteQueue());
}

engine::Routine GameSaveManager::WriteQueue() {
  for (;;) {
    while (!saveQueue_.empty()) {
      SaveQueueElement element = std::move(saveQueue_.front());
      saveQueue_.pop_front();
      StartWrite(std::move(element));
      // Waits for the completion and not just the start, so the routine has one write under way at
      // a time. After a flush it waits until all the flushed writes are done.
      co_await engine::WaitWhile{[this] { return pendingWrites_ > 0; }};
      // The exchange clears the flag, so one failure causes one pause. The pause holds back the
      // next write whatever file it is for.
      if (std::exchange(retryDue_, false)) co_await engine::WaitForSecondsRealtime{RETRY_DELAY};
    }
    co_await engine::NextFrame{};
  }
}

void GameSaveManager::StartWrite(SaveQueueElement element) {
  // Copied before the element is moved away below; the job and the error message both need it.
  const std::string name = element.name;
  auto backupError = std::make_shared<std::string>();
  // Shared by both callbacks: the worker reads the bytes, and the completion gets them back for
  // another try.
  auto pending = std::make_shared<SaveQueueElement>(std::move(element));
  engine::Ref<GameSaveManager> self = this;
  try {
    engine::AsyncJobs::Run(
        [name, pending, backupError](std::string& error) {
          // A failed backup does not stop the write. Its reason travels in backupError, apart from
          // the job's own error.
          GameSave::CreateBackup(name, *backupError);
          return GameSave::SaveSync(name, pending->data, error);
        },
        [self, pending, backupError](const engine::JobState& job) {
          if (GameSaveManager* manager = self.get()) {
            manager->OnWriteCompleted(std::move(*pending), *backupError, job);
          }
        });
    // Counted only once the job has been started; if Run throws, no completion would lower the
    // count and the routine would wait forever.
    ++pendingWrites_;
  } catch (const std::exception& e) {
    Log::Error("Could not start writing save " + Quoted(name) + ": " + e.what(), this);
  }
}

void GameSaveManager::OnWriteCompleted(SaveQueueElement element, const std::string& backupError,
                                       const engine::JobState& job) {
  // Lowered on failure too, before any return, since the routine waits for 0.
  --pendingWrites_;
  // Like the write's, a backup's failure is said once per spell: a full disk fails both.
  if (backupError.empty()) {
    backupFailing_ = false;
  } else if (!std::exchange(backupFailing_, true)) {
    Log::Error("Could not back up " + Quoted(element.name) + ": " + backupError, this);
  }
  if (job.succeeded) {
    if (std::exchange(failing_, false)) Log::Info("Saves are written again", this);
    return;
  }
  // Said once per spell of failures: a full disk would otherwise fill the log.
  if (!std::exchange(failing_, true)) {
    Log::Error("Could not write save " + Quoted(element.name) + ": " + job.error +
                   "; the game keeps its previous save and tries again",
               this);
  }
  retryDue_ = true;
  // Newer content waiting for the same file supersedes this one.
  if (Find(element.name)) return;
  // Skips the size limit on purpose, so a failed save is not dropped: if the queue filled up to 50
  // during the write, it now holds 51.
  saveQueue_.push_back(std::move(element));
}

void GameSaveManager::FlushQueue() {
  while (!saveQueue_.empty()) {
    SaveQueueElement element = std::move(saveQueue_.front());
    saveQueue_.pop_front();
    // Does not wait for the previous write, so several can be pending; this is why pendingWrites_
    // is a count and not a flag.
    StartWrite(std::move(element));
  }
}

void GameSaveManager::OnApplicationPause(bool paused) {
  if (paused) FlushQueue();
}

void GameSaveManager::OnApplicationQuit() {
  FlushQueue();
}

GameSaveManager::SaveQueueElement* GameSaveManager::Find(const std::string& name) {
  for (SaveQueueElement& element : saveQueue_) {
    // An element being written has left the queue and is not found, so a save of the same file
    // meanwhile queues a second element. OnWriteCompleted looks for that one before it queues a
    // failed element again.
    if (element.name == name) return &element;
  }
  return nullptr;
}

ENGINE_REGISTER_COMPONENT(GameSaveManager)

}  // namespace Internal
