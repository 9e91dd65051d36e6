#pragma once
// The analytics service: design, progression, resource and error events, three custom
// dimensions and remote configuration values.
//
// Phones have a vendor service for this; the desktop gets a back end of our own that appends
// one JSON line per event to "analytics.jsonl" in the persistent data folder (through the
// asynchronous jobs, so the main loop never waits on the disk) and keeps the latest lines in
// memory for tests. Events sent before Initialize are dropped, as a real service would.
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/WebRequest.h"

namespace engine {

enum class ProgressionStatus { Start, Complete, Fail };
enum class ResourceFlow { Source, Sink };
enum class ErrorSeverity { Debug, Info, Warning, Error, Critical };

const char* ToString(ProgressionStatus status);
const char* ToString(ResourceFlow flow);
const char* ToString(ErrorSeverity severity);

class AnalyticsService {
 public:
  static constexpr int CUSTOM_DIMENSION_COUNT = 3;

  virtual ~AnalyticsService() = default;

  // The service in use; the desktop back end unless one was installed.
  static AnalyticsService& Get();
  // Installs a back end (null: back to the desktop one).
  static void Install(std::unique_ptr<AnalyticsService> service);

  virtual void Initialize() = 0;
  virtual bool IsInitialized() const = 0;
  virtual void DesignEvent(const std::string& name, float value) = 0;
  virtual void ProgressionEvent(ProgressionStatus status, const std::string& progression) = 0;
  virtual void ResourceEvent(ResourceFlow flow, const std::string& currency, float amount,
                             const std::string& itemType, const std::string& itemId) = 0;
  virtual void ErrorEvent(ErrorSeverity severity, const std::string& message) = 0;
  // index is 1, 2 or 3; any other is refused with a warning.
  virtual void SetCustomDimension(int index, const std::string& value) = 0;
  virtual std::string GetRemoteConfig(const std::string& key,
                                      const std::string& defaultValue) const = 0;
  // listener runs on the main loop each time the remote configuration is updated.
  virtual void AddRemoteConfigListener(std::function<void()> listener) = 0;
  // Asks the service's server for the remote values; a service that gets them its own way
  // ignores it.
  virtual void FetchRemoteConfig(const std::string& /*url*/) {}
};

// Swallows everything; remote values are always the defaults.
class NullAnalyticsService : public AnalyticsService {
 public:
  void Initialize() override { initialized_ = true; }
  bool IsInitialized() const override { return initialized_; }
  void DesignEvent(const std::string&, float) override {}
  void ProgressionEvent(ProgressionStatus, const std::string&) override {}
  void ResourceEvent(ResourceFlow, const std::string&, float, const std::string&,
                     const std::string&) override {}
  void ErrorEvent(ErrorSeverity, const std::string&) override {}
  void SetCustomDimension(int, const std::string&) override {}
  std::string GetRemoteConfig(const std::string&, const std::string& defaultValue) const override {
    return defaultValue;
  }
  void AddRemoteConfigListener(std::function<void()>) override {}

 private:
  bool initialized_ = false;
};

class DesktopAnalyticsService : public AnalyticsService {
 public:
  static constexpr const char* FILE_NAME = "analytics.jsonl";
  // How many of the latest lines stay in memory.
  static constexpr std::size_t RECENT_LINE_CAPACITY = 256;
  // Logged (with the reason appended) when a line could not be written; once per spell of
  // failures, as the saves do, since a full disk fails every event.
  static constexpr const char* WRITE_FAILED_ERROR = "Analytics event could not be written: ";
  // Logged when a line is written again after a spell of failures.
  static constexpr const char* WRITTEN_AGAIN = "Analytics events are written again";

  void Initialize() override;
  bool IsInitialized() const override { return initialized_; }
  void DesignEvent(const std::string& name, float value) override;
  void ProgressionEvent(ProgressionStatus status, const std::string& progression) override;
  void ResourceEvent(ResourceFlow flow, const std::string& currency, float amount,
                     const std::string& itemType, const std::string& itemId) override;
  void ErrorEvent(ErrorSeverity severity, const std::string& message) override;
  void SetCustomDimension(int index, const std::string& value) override;
  std::string GetRemoteConfig(const std::string& key,
                              const std::string& defaultValue) const override;
  void AddRemoteConfigListener(std::function<void()> listener) override;

  // Remote values are set here (tests, developer tools), and the listeners are told.
  void SetRemoteConfig(std::map<std::string, std::string> values);

  // The desktop's remote values come from a JSON document of our own server: an object whose
  // members are the keys (strings, numbers and booleans are taken as their text). The last good
  // document is kept in the data folder, so the values hold offline from the next start on.
  static constexpr const char* REMOTE_CONFIG_CACHE = "remote-config.json";
  static constexpr std::size_t REMOTE_CONFIG_MAX_BYTES = 1u << 20;
  void FetchRemoteConfig(const std::string& url) override;
  // For tests against a local server: how the document is fetched.
  void SetRemoteConfigRequestOptions(WebRequestOptions options) {
    remoteConfigOptions_ = std::move(options);
  }
  // The values a document holds; false with the reason when it is not an object.
  static bool ParseRemoteConfig(const std::string& text, std::map<std::string, std::string>& out,
                                std::string& error);

  // The latest lines, oldest first, each one JSON object.
  const std::deque<std::string>& RecentLines() const { return recentLines_; }
  const std::vector<std::string>& CustomDimensions() const { return dimensions_; }
  // Lines that reached the file, and lines whose write failed, as reported by the jobs.
  int WrittenCount() const { return *written_; }
  int FailedWriteCount() const { return *failed_; }

 private:
  // Keeps and writes one event; dropped before Initialize.
  void Send(const std::string& line);

  bool initialized_ = false;
  std::deque<std::string> recentLines_;
  std::vector<std::string> dimensions_ = std::vector<std::string>(CUSTOM_DIMENSION_COUNT);
  std::map<std::string, std::string> remoteConfig_;
  WebRequestOptions remoteConfigOptions_;
  bool remoteConfigFetched_ = false;  // newer than any cache
  std::vector<std::function<void()>> remoteConfigListeners_;
  // Shared with pending completions, which may arrive after this service was replaced.
  std::shared_ptr<int> written_ = std::make_shared<int>(0);
  std::shared_ptr<int> failed_ = std::make_shared<int>(0);
  std::shared_ptr<bool> failing_ = std::make_shared<bool>(false);
};

}  // namespace engine
