/*
 * Turns analytics events into single-line JSON records and serves remote configuration values
 * through one replaceable global service. An event method builds its record and hands it to Send,
 * which drops it before Initialize, otherwise remembers it and queues a job that appends it to the
 * file. The job's completion then updates counters that outlive the service. Remote values arrive
 * from the cached document at Initialize or from a fetch; both go through ParseRemoteConfig and
 * then SetRemoteConfig, which tells the listeners.
 */
#include "engine/platform/AnalyticsService.h"

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/AsyncJob.h"
#include "engine/core/Log.h"
#include "engine/net/WebClient.h"
#include "engine/platform/DataFolders.h"
#include "engine/platform/FileIo.h"

namespace engine {
namespace {

// The static is built on the first call, so Get has a desktop service to return even if nothing
// was installed.
std::unique_ptr<AnalyticsService>& Installed() {
  static std::unique_ptr<AnalyticsService> service = std::make_unique<DesktopAnalyticsService>();
  return service;
}

// Worker thread: appends one line and makes sure it reached the file.
bool AppendLine(const std::filesystem::path& path, const std::string& line, std::string& error) {
  std::error_code ec;
  // The error code keeps this call from throwing; if the folder could not be made, the open below
  // fails and reports it.
  std::filesystem::create_directories(path.parent_path(), ec);
  // Binary mode keeps the newline a single byte on Windows too.
  std::ofstream out(path, std::ios::app | std::ios::binary);
  if (!out) {
    error = "cannot open " + path.string();
    return false;
  }
  out << line << '\n';
  // Pushes the buffered text out now, so that a write error shows in the stream state tested next
  // instead of being lost in the destructor.
  out.flush();
  if (!out) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace

const char* ToString(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "Start";
    case ProgressionStatus::Complete:
      return "Complete";
    case ProgressionStatus::Fail:
      return "Fail";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "Undefined";
}

const char* ToString(ResourceFlow flow) {
  return flow == ResourceFlow::Source ? "Source" : "Sink";
}

const char* ToString(ErrorSeverity severity) {
  switch (severity) {
    case ErrorSeverity::Debug:
      return "Debug";
    case ErrorSeverity::Info:
      return "Info";
    case ErrorSeverity::Warning:
      return "Warning";
    case ErrorSeverity::Error:
      return "Error";
    case ErrorSeverity::Critical:
      return "Critical";
  }
  return "Undefined";
}

AnalyticsService& AnalyticsService::Get() {
  return *Installed();
}

// The previous service is destroyed here, so references taken from Get earlier end with it. The
// desktop service made for null is a new one and drops events until it is initialized.
void AnalyticsService::Install(std::unique_ptr<AnalyticsService> service) {
  Installed() = service ? std::move(service) : std::make_unique<DesktopAnalyticsService>();
}

void DesktopAnalyticsService::Initialize() {
  // Set before the early returns below, so events are accepted whether or not a cache is found.
  initialized_ = true;
  // The values the last run fetched hold until new ones come.
  const std::filesystem::path cache =
      std::filesystem::path(DataFolders::persistent()) / REMOTE_CONFIG_CACHE;
  std::vector<std::uint8_t> bytes;
  std::string error;
  std::map<std::string, std::string> values;
  // A fetch that already succeeded is newer than the cache and must not be overwritten by it. With
  // no data folder the cache path would be relative to the working directory, so it is not tried.
  if (remoteConfigFetched_ || DataFolders::persistent().empty() ||
      !std::filesystem::exists(cache)) {
    return;
  }
  if (!FileIo::ReadAll(cache.string(), bytes, error) ||
      !ParseRemoteConfig(std::string(bytes.begin(), bytes.end()), values, error)) {
    Log::Warning(std::string("Remote configuration cache \"") + REMOTE_CONFIG_CACHE +
                 "\" is not used: " + error);
    return;
  }
  SetRemoteConfig(std::move(values));
}

bool DesktopAnalyticsService::ParseRemoteConfig(const std::string& text,
                                                std::map<std::string, std::string>& out,
                                                std::string& error) {
  // The last argument turns exceptions off: malformed text gives a discarded value, which the next
  // check tells apart from valid JSON of another kind, such as an array.
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  if (!document.is_object()) {
    error = document.is_discarded() ? "not JSON" : "not a JSON object";
    return false;
  }
  // Cleared only once the document is accepted, so a failure leaves the caller's map as it was.
  out.clear();
  for (auto it = document.begin(); it != document.end(); ++it) {
    if (it->is_string()) {
      // Taken with get because dump would keep the quotes. Below, 3 becomes "3" and true becomes
      // "true"; null, arrays and nested objects are skipped, so their keys give the caller's
      // default.
      out[it.key()] = it->get<std::string>();
    } else if (it->is_number() || it->is_boolean()) {
      out[it.key()] = it->dump();
    }
  }
  return true;
}

void DesktopAnalyticsService::FetchRemoteConfig(const std::string& url) {
  WebRequestOptions options = remoteConfigOptions_;
  // The options can lower the limit but not raise it above 1048576 bytes.
  options.maxBodyBytes = std::min(options.maxBodyBytes, REMOTE_CONFIG_MAX_BYTES);
  // The service may be replaced before the answer comes (tests do): the completion only
  // reaches the one that asked while it is still installed.
  WebClient::Get(url, options, [this, url](const WebResponse& response) {
    if (&AnalyticsService::Get() != this) return;
    std::map<std::string, std::string> values;
    std::string error = response.ok() ? "" : response.error;
    // A failed response without error text still needs a reason, since an empty error means
    // success below: a 404 gives "status 404".
    if (!response.ok() && error.empty()) error = "status " + std::to_string(response.status);
    if (error.empty() && !ParseRemoteConfig(response.body, values, error)) {
      error = "the document is " + error;
    }
    if (!error.empty()) {
      Log::Warning("Remote configuration not fetched from " + url + ": " + error);
      return;
    }
    const std::string path =
        (std::filesystem::path(DataFolders::persistent()) / REMOTE_CONFIG_CACHE).string();
    // Runs only after the body parsed, so a bad answer never replaces the last good cache. The
    // body is stored as received and parsed again by Initialize.
    if (!DataFolders::persistent().empty()) {
      FileIo::WriteAtomicAsync(
          path, std::vector<std::uint8_t>(response.body.begin(), response.body.end()));
    }
    remoteConfigFetched_ = true;
    SetRemoteConfig(std::move(values));
  });
}

void DesktopAnalyticsService::DesignEvent(const std::string& name, float value) {
  // dump without an indent escapes line breaks inside strings, which keeps each event on one line.
  // It throws on text that is not valid UTF-8.
  Send(nlohmann::json{{"type", "design"}, {"event", name}, {"value", value}}.dump());
}

void DesktopAnalyticsService::ProgressionEvent(ProgressionStatus status,
                                               const std::string& progression) {
  Send(nlohmann::json{
      {"type", "progression"}, {"status", ToString(status)}, {"progression", progression}}
           .dump());
}

void DesktopAnalyticsService::ResourceEvent(ResourceFlow flow, const std::string& currency,
                                            float amount, const std::string& itemType,
                                            const std::string& itemId) {
  Send(nlohmann::json{{"type", "resource"},
                      {"flow", ToString(flow)},
                      {"currency", currency},
                      {"amount", amount},
                      {"itemType", itemType},
                      {"itemId", itemId}}
           .dump());
}

void DesktopAnalyticsService::ErrorEvent(ErrorSeverity severity, const std::string& message) {
  Send(nlohmann::json{{"type", "error"}, {"severity", ToString(severity)}, {"message", message}}
           .dump());
}

void DesktopAnalyticsService::SetCustomDimension(int index, const std::string& value) {
  if (index < 1 || index > CUSTOM_DIMENSION_COUNT) {
    Log::Warning("Analytics has no custom dimension " + std::to_string(index));
    return;
  }
  // Callers count from 1 and the vector from 0, so index 3 lands in slot 2.
  dimensions_[static_cast<std::size_t>(index - 1)] = value;
}

std::string DesktopAnalyticsService::GetRemoteConfig(const std::string& key,
                                                     const std::string& defaultValue) const {
  auto found = remoteConfig_.find(key);
  return found == remoteConfig_.end() ? defaultValue : found->second;
}

void DesktopAnalyticsService::AddRemoteConfigListener(std::function<void()> listener) {
  // The listener is not called for values already in place; it first runs at the next
  // SetRemoteConfig.
  remoteConfigListeners_.push_back(std::move(listener));
}

void DesktopAnalyticsService::SetRemoteConfig(std::map<std::string, std::string> values) {
  // The whole set is replaced, so a key missing from the new values falls back to its default.
  // This comes before the loop so that listeners read the new values.
  remoteConfig_ = std::move(values);
  for (const auto& listener : remoteConfigListeners_) listener();
}

void DesktopAnalyticsService::Send(const std::string& line) {
  if (!initialized_) return;
  // Kept before the write is tried, so the recent lines include ones that later fail to reach the
  // file. The 257th line pushes out the first.
  recentLines_.push_back(line);
  if (recentLines_.size() > RECENT_LINE_CAPACITY) recentLines_.pop_front();
  // The folder is read here, on the main loop, where it is set.
  std::filesystem::path path = std::filesystem::path(DataFolders::persistent()) / FILE_NAME;
  AsyncJobs::Run([path, line](std::string& error) { return AppendLine(path, line, error); },
                 [written = written_, failed = failed_, failing = failing_](const JobState& state) {
                   if (state.succeeded) {
                     ++*written;
                     if (std::exchange(*failing, false)) Log::Info(WRITTEN_AGAIN);
                     return;
                   }
                   ++*failed;
                   // exchange returns the old state while setting the new one, so only a change is
                   // logged: two failures and then a success give one error, one info line, a
                   // failed count of 2 and a written count of 1.
                   if (!std::exchange(*failing, true)) {
                     Log::Error(WRITE_FAILED_ERROR + state.error +
                                "; later failures are not logged until a line is written");
                   }
                 });
}

}  // namespace engine
