/*
 * Keeps the pending schedule, the displayed notifications and the channels in one shared object,
 * and mirrors the pending part to a JSON file. Changes to the schedule only set a dirty flag; the
 * next Update takes out what is due, writes the rest once, then delivers and calls back. Load
 * replaces the pending list with the file's, so anything sent before it is dropped from memory.
 */
#include "engine/platform/LocalNotifications.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/DataFolders.h"
#include "engine/platform/DeviceServices.h"
#include "engine/platform/FileIo.h"
#include "engine/platform/LocalClock.h"

namespace engine {
namespace {

std::string SchedulePath() {
  return (std::filesystem::path(DataFolders::persistent()) / LocalNotifications::FILE_NAME)
      .string();
}

nlohmann::json ToJson(const LocalNotification& n) {
  return {{"id", n.id},
          {"channel", n.channel},
          {"title", n.title},
          {"text", n.text},
          {"color", {n.color.r, n.color.g, n.color.b, n.color.a}},
          {"smallIcon", n.smallIcon},
          {"largeIcon", n.largeIcon},
          {"fireTime", static_cast<std::int64_t>(n.fireTime)}};
}

// The id and fire time are required: at() throws when one is missing, and Load catches that. The
// other fields fall back to defaults, so an entry without them still loads.
LocalNotification FromJson(const nlohmann::json& j) {
  LocalNotification n;
  n.id = j.at("id").get<int>();
  n.channel = j.value("channel", "");
  n.title = j.value("title", "");
  n.text = j.value("text", "");
  n.smallIcon = j.value("smallIcon", "");
  n.largeIcon = j.value("largeIcon", "");
  n.fireTime = static_cast<std::time_t>(j.at("fireTime").get<std::int64_t>());
  const auto color = j.value("color", std::vector<float>{1, 1, 1, 1});
  // A list of any other length is ignored and the colour keeps its default.
  if (color.size() == 4) n.color = {color[0], color[1], color[2], color[3]};
  return n;
}

void EraseId(std::vector<LocalNotification>& list, int id) {
  std::erase_if(list, [id](const LocalNotification& n) { return n.id == id; });
}

}  // namespace

LocalNotifications& LocalNotifications::Get() {
  static LocalNotifications service;
  return service;
}

void LocalNotifications::RegisterChannel(const NotificationChannel& channel) {
  auto same = std::find_if(channels_.begin(), channels_.end(),
                           [&](const NotificationChannel& c) { return c.id == channel.id; });
  // A channel registered again replaces the old one in place, so ids stay unique and the order
  // does not change.
  if (same != channels_.end()) {
    *same = channel;
  } else {
    channels_.push_back(channel);
  }
}

void LocalNotifications::SetReceivedCallback(std::function<void(int id)> callback) {
  received_ = std::move(callback);
}

int LocalNotifications::Send(const LocalNotification& notification) {
  // Negative ids are refused because -1 means "no notification" both in this result and in
  // launchId_.
  if (notification.id < 0) return -1;
  // An id is pending at most once: sending id 7 for 10:00 and again for 12:00 leaves only the
  // 12:00 one. A displayed notification with that id is left alone.
  EraseId(scheduled_, notification.id);
  scheduled_.push_back(notification);
  dirty_ = true;
  device::WantNotifications();
  return notification.id;
}

void LocalNotifications::CancelScheduled(int id) {
  EraseId(scheduled_, id);
  dirty_ = true;
}

void LocalNotifications::CancelAllScheduled() {
  scheduled_.clear();
  dirty_ = true;
}

void LocalNotifications::CancelDisplayed(int id) {
  EraseId(displayed_, id);
  device::CloseNotification(id);
}

void LocalNotifications::CancelAllDisplayed() {
  displayed_.clear();
  device::CloseAllNotifications();
}

void LocalNotifications::CancelAll() {
  CancelAllScheduled();
  CancelAllDisplayed();
}

void LocalNotifications::Update() {
  const std::time_t now = LocalClock::Now();
  std::vector<LocalNotification> due;
  // A fire time equal to now is due: at now = 100, entries for 90 and 100 move out and 101 stays.
  // Due entries are copied to their own list so that a callback may send or cancel without
  // disturbing the loop below.
  std::erase_if(scheduled_, [&](const LocalNotification& n) {
    if (n.fireTime > now) return false;
    due.push_back(n);
    return true;
  });
  if (!due.empty()) dirty_ = true;
  // One write a frame, however many calls changed the schedule.
  if (dirty_) Persist();
  // Cleared before the callbacks run, so a change made by one of them sets the flag again and is
  // written by the next Update.
  dirty_ = false;
  for (const LocalNotification& n : due) {
    Deliver(n);
    if (received_) received_(n.id);
  }
}

void LocalNotifications::Deliver(const LocalNotification& notification) {
  // Recorded before the notifier is tried, so it counts as displayed even when it ends up as a log
  // line.
  displayed_.push_back(notification);
  if (desktopDelivery_) {
    std::string whyNot;
    if (device::ShowNotification(notification, whyNot)) return;
    if (!notifierMissingReported_) {
      Log::Warning("Notifications are logged: " + whyNot);
      notifierMissingReported_ = true;
    }
  }
  Log::Info("Notification: " + notification.title + " / " + notification.text);
}

void LocalNotifications::Load() {
  // Done ahead of the early returns below, so a tap counts even when there is no schedule file. A
  // negative result keeps the launch id already set.
  if (const int tapped = device::TakeLaunchNotification(); tapped >= 0) launchId_ = tapped;
  scheduled_.clear();
  std::vector<std::uint8_t> bytes;
  std::string error;
  const std::string path = SchedulePath();
  if (!std::filesystem::exists(path)) return;
  if (!FileIo::ReadAll(path, bytes, error)) {
    Log::Warning("Notification schedule could not be read: " + error);
    return;
  }
  try {
    const auto document = nlohmann::json::parse(bytes.begin(), bytes.end());
    for (const auto& item : document.at("scheduled")) scheduled_.push_back(FromJson(item));
    DisplayDue();
  } catch (const nlohmann::json::exception& e) {
    Log::Warning(std::string("Notification schedule \"") + FILE_NAME +
                 "\" is damaged: " + e.what());
    // Drops the entries read before the damaged one too: if the third lacks its id, the first two
    // go as well.
    scheduled_.clear();
  }
}

void LocalNotifications::DisplayDue() {
  const std::time_t now = LocalClock::Now();
  std::erase_if(scheduled_, [&](const LocalNotification& n) {
    if (n.fireTime > now) return false;
    displayed_.push_back(n);
    return true;
  });
}

void LocalNotifications::Persist() const {
  // Without a data folder the schedule lives in memory only.
  if (DataFolders::persistent().empty()) return;
  nlohmann::json list = nlohmann::json::array();
  for (const LocalNotification& n : scheduled_) list.push_back(ToJson(n));
  const std::string text = nlohmann::json{{"scheduled", list}}.dump();
  FileIo::WriteAtomicAsync(SchedulePath(), std::vector<std::uint8_t>(text.begin(), text.end()));
}

// Clears memory but not the file; with the dirty flag down, the next Update does not write an
// empty schedule over it.
void LocalNotifications::Reset() {
  channels_.clear();
  scheduled_.clear();
  displayed_.clear();
  received_ = nullptr;
  launchId_ = -1;
  dirty_ = false;
}

}  // namespace engine
