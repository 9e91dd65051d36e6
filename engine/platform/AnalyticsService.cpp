#include "engine/platform/AnalyticsService.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/AsyncJob.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFolders.h"

namespace engine {
namespace {

std::unique_ptr<AnalyticsService>& Installed() {
  static std::unique_ptr<AnalyticsService> service = std::make_unique<DesktopAnalyticsService>();
  return service;
}

// Worker thread: appends one line and makes sure it reached the file.
bool AppendLine(const std::filesystem::path& path, const std::string& line, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::app | std::ios::binary);
  if (!out) {
    error = "cannot open " + path.string();
    return false;
  }
  out << line << '\n';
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

void AnalyticsService::Install(std::unique_ptr<AnalyticsService> service) {
  Installed() = service ? std::move(service) : std::make_unique<DesktopAnalyticsService>();
}

void DesktopAnalyticsService::Initialize() {
  initialized_ = true;
}

void DesktopAnalyticsService::DesignEvent(const std::string& name, float value) {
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
  dimensions_[static_cast<std::size_t>(index - 1)] = value;
}

std::string DesktopAnalyticsService::GetRemoteConfig(const std::string& key,
                                                     const std::string& defaultValue) const {
  auto found = remoteConfig_.find(key);
  return found == remoteConfig_.end() ? defaultValue : found->second;
}

void DesktopAnalyticsService::AddRemoteConfigListener(std::function<void()> listener) {
  remoteConfigListeners_.push_back(std::move(listener));
}

void DesktopAnalyticsService::SetRemoteConfig(std::map<std::string, std::string> values) {
  remoteConfig_ = std::move(values);
  for (const auto& listener : remoteConfigListeners_) listener();
}

void DesktopAnalyticsService::Send(const std::string& line) {
  if (!initialized_) return;
  recentLines_.push_back(line);
  if (recentLines_.size() > RECENT_LINE_CAPACITY) recentLines_.pop_front();
  // The folder is read here, on the main loop, where it is set.
  std::filesystem::path path = std::filesystem::path(DataFolders::persistent()) / FILE_NAME;
  AsyncJobs::Run([path, line](std::string& error) { return AppendLine(path, line, error); },
                 [written = written_, failed = failed_](const JobState& state) {
                   if (state.succeeded) {
                     ++*written;
                     return;
                   }
                   ++*failed;
                   Log::Error(WRITE_FAILED_ERROR + state.error);
                 });
}

}  // namespace engine
