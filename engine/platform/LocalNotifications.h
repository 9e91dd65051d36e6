#pragma once
// The phone's local-notification service as the game uses it: a channel, notifications sent
// with an id and a fire time, cancellation of scheduled and displayed ones, a callback for one
// that arrives while the app runs, and the id of the notification whose tap opened the app.
//
// The desktop back end keeps the schedule in the persistent data folder (so it survives the
// game being closed) and delivers what comes due while the game runs: through the desktop's
// notifier (`notify-send`, spawned with an argument vector) when delivery is switched on and the
// program is there, otherwise as a log line. Notifications that came due while the game was
// closed count as displayed at the next start. Delivery and callbacks happen in Update, on the
// main loop; the clock is engine::LocalClock, which tests set.
//
// In the browser the schedule is kept the same way (the data folder lives in IndexedDB), and
// what comes due while the page is open, or in a background tab, shows through the service
// worker once the player has allowed it; the player is asked when the game first schedules,
// at a gesture of theirs. A closed page gets nothing on time: that would need a push server.
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  int importance = 3;  // none 0, low 2, default 3, high 4
};

struct LocalNotification {
  int id = 0;
  std::string channel;
  std::string title;
  std::string text;
  Color color;
  std::string smallIcon;
  std::string largeIcon;
  std::time_t fireTime = 0;
};

class LocalNotifications {
 public:
  static constexpr const char* FILE_NAME = "LocalNotifications.json";
  static constexpr const char* NOTIFIER = "notify-send";

  static LocalNotifications& Get();

  void RegisterChannel(const NotificationChannel& channel);
  // Runs on the main loop for a notification delivered while the app runs.
  void SetReceivedCallback(std::function<void(int id)> callback);
  // Schedules a notification with its id; the id back, or -1 when it was refused.
  int Send(const LocalNotification& notification);
  void CancelScheduled(int id);
  void CancelAllScheduled();
  void CancelDisplayed(int id);
  void CancelAllDisplayed();
  void CancelAll();
  // The notification whose tap opened the app, or -1.
  int LaunchNotificationId() const { return launchId_; }
  void SetLaunchNotificationId(int id) { launchId_ = id; }

  // Delivers what has come due; called once a frame.
  void Update();
  // Reads the schedule kept in the data folder; what came due while the game was closed is
  // displayed now, without a callback.
  void Load();
  // What the phone does while the game is closed: due notifications are displayed, no callback.
  void DisplayDue();
  // Windowed runs show notifications through the desktop's notifier.
  void SetDesktopDelivery(bool on) { desktopDelivery_ = on; }

  const std::vector<LocalNotification>& Scheduled() const { return scheduled_; }
  const std::vector<LocalNotification>& Displayed() const { return displayed_; }
  const std::vector<NotificationChannel>& Channels() const { return channels_; }
  // Drops everything, for tests.
  void Reset();

 private:
  void Deliver(const LocalNotification& notification);
  void Persist() const;

  std::vector<NotificationChannel> channels_;
  std::vector<LocalNotification> scheduled_;
  std::vector<LocalNotification> displayed_;
  std::function<void(int)> received_;
  int launchId_ = -1;
  bool desktopDelivery_ = false;
  bool dirty_ = false;  // the schedule changed since it was last written
  bool notifierMissingReported_ = false;
};

}  // namespace engine
