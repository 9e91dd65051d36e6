#pragma once
// The save queue: files waiting to be written, at most one element per file, written one at a
// time off the main loop by a routine that runs for the whole run. Each write first copies the
// previous content to the backup and then replaces the file atomically (engine::FileIo), so a
// file is always its old or its new content. A failed write (a full disk, an I/O error) is
// reported once, queued again and retried after a pause, for as long as it takes; what is still
// waiting when the app goes to the background or quits is written out at once.
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "engine/core/AsyncJob.h"
#include "engine/core/Component.h"

namespace Internal {

class GameSaveManager : public engine::Component {
  ENGINE_COMPONENT(GameSaveManager)
 public:
  static constexpr int MAX_SAVE_QUEUE_SIZE = 50;
  // Seconds of real time between a failed write and the next try.
  static constexpr float RETRY_DELAY = 5;
  static constexpr const char* LOADING_STEP_NAME = "Internal.GameSaveManager";

  struct SaveQueueElement {
    std::string name;
    std::vector<std::uint8_t> data;  // the complete file content
  };

  static inline ManagerInstance<GameSaveManager> instance;

  // Queues a copy of the bytes of one file; a file already waiting keeps its place and takes the
  // new data (into its buffer, so that repeated saves of one file allocate nothing).
  void Save(const std::string& name, std::span<const std::uint8_t> data);
  // Buffers for the writers of saves, handed back when a save is done with them: a save then
  // allocates nothing on the main loop.
  std::vector<std::uint8_t> TakeBuffer();
  void GiveBackBuffer(std::vector<std::uint8_t> buffer);
  // The loading step: starts the writer routine (once; later calls leave it running).
  void Init();

  const std::deque<SaveQueueElement>& saveQueue() const { return saveQueue_; }
  bool writing() const { return pendingWrites_ > 0; }
  // A write failed and no write has succeeded since.
  bool failing() const { return failing_; }

  // Makes the saves folder and clears what killed writes left in it: once, before any save.
  void Awake() override;
  // Queues Init as a loading step; without a loading queue the writer starts at once.
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  static constexpr std::size_t MAX_SPARE_BUFFERS = 4;
  static constexpr std::size_t MAX_SPARE_BUFFER_SIZE = 4096;

  engine::Routine WriteQueue();
  // Starts the backup and atomic write of one element on the asynchronous jobs' worker.
  void StartWrite(SaveQueueElement element);
  void OnWriteCompleted(SaveQueueElement element, const std::string& backupError,
                        const engine::JobState& job);
  // Starts every waiting write now, for the runtime to wait on before the app may be killed.
  void FlushQueue();
  SaveQueueElement* Find(const std::string& name);

  std::deque<SaveQueueElement> saveQueue_;
  std::vector<std::vector<std::uint8_t>> spareBuffers_;
  engine::RoutineHandle writer_;
  int pendingWrites_ = 0;
  bool failing_ = false;
  bool backupFailing_ = false;  // a backup failed and none has succeeded since
  bool retryDue_ = false;       // the writer pauses before its next write
};

}  // namespace Internal
