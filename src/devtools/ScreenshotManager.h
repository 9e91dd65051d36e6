#pragma once
// Numbered screenshots in the data folder's "Screenshots" (Screenshot-1.png, -2, ...), taken
// with P. A capture waits for the frame to be written; a run that draws nothing (headless)
// gives up after a while with an error instead of waiting for ever.
#include <set>
#include <string>

#include "core/Singleton.h"
#include "engine/core/Component.h"

class ScreenshotManager : public engine::Component {
  ENGINE_COMPONENT(ScreenshotManager)
 public:
  static constexpr const char* SCREENSHOT_DIRECTORY_NAME = "Screenshots";
  static constexpr const char* SCREENSHOT_FILE_NAME_PREFIX = "Screenshot-";
  static constexpr const char* SCREENSHOT_FILE_EXTENSION = ".png";
  static constexpr int OUTPUT_FILE_NAME_START_INDEX = 1;
  static constexpr int OUTPUT_FILE_CHECK_EXISTING_CHUNK_SIZE = 10;
  static constexpr float WRITE_TIMEOUT_SECONDS = 2;
  static constexpr float SETTLE_SECONDS = 0.3f;

  static inline ManagerInstance<ScreenshotManager> instance;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void Capture();
  bool IsCapturing() const { return capturing_; }
  const std::string& GetLastScreenshotPath() const { return currentScreenshotPath_; }

  // The first free "prefix + number + extension" in the folder, probing in steps of ten first.
  // Names in `taken` count as used (captures still being written).
  static std::string GetNextOutputFileName(const std::string& directoryPath,
                                           const std::string& namePrefix,
                                           const std::string& fileExtension,
                                           const std::set<std::string>& taken = {});
  static void CheckCreateDirectory(const std::string& path);

 private:
  engine::Routine CaptureRoutine(std::string path);
  std::string currentScreenshotPath_;
  bool capturing_ = false;
  std::set<std::string> pending_;  // file names asked for and not yet written
};
