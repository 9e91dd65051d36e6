#pragma once
// Keeps the game's local notifications in step with the notification rules: at every start it
// reports what was delivered and tapped since the last run, moves the message rotation past the
// delivered ones and schedules a fresh standard set; it reschedules when the player's limits
// grow or notifications are switched on, records session starts for the learnt hot spots, and
// schedules custom notifications by id. Saved in "notifications.bin".
#include <cstdint>
#include <ctime>
#include <string>
#include <unordered_map>
#include <vector>

#include "engagement/NotificationConfig.h"
#include "engine/core/Component.h"

class GameSave;

class NotificationManager : public engine::Component {
  ENGINE_COMPONENT(NotificationManager)
 public:
  // Version 2 adds the recent deliveries at the end; versions 0 and 1 are still read.
  static constexpr int SAVE_FILE_VERSION = 2;
  static constexpr const char* SAVE_FILE_NAME = "notifications.bin";
  static constexpr const char* LOADING_STEP_NAME = "NotificationManager";
  // The learnt hot spots look at this many of the newest session starts: more than a year of
  // daily play at a dozen starts a day, and a file of 40 KB at the most.
  static constexpr std::size_t SESSION_START_CAPACITY = 5000;
  // Deliveries older than this no longer count against the limits or the spacing.
  static constexpr int DELIVERY_MEMORY_DAYS = 8;

  using Time = NotificationConfig::Time;

  enum class Type { STANDARD = 0, CUSTOM = 1 };

  struct Notification {
    Type type = Type::STANDARD;
    int id = 0;
    Time dateTime = 0;
    std::string contextId;
    std::string contentId;
    std::string GetAnalyticsContextId() const;
    std::string GetAnalyticsContentId() const;
  };

  struct NotificationSave {
    bool authorizationRequested = true;
    bool authorizationFirstTimeAnalyticsSent = false;
    bool authorized = false;
    std::vector<Notification> notifications;  // custom ones first, newest in front
    std::vector<Time> sessionStarts;
    int contentIndex = 0;
    int contentSeed = 0;
    // When the notifications that already reached the player fired: they leave the list once
    // reported, but still count against the day's and the week's limits and the spacing.
    std::vector<Time> deliveredTimes;
  };

  // The device side, over the platform's local-notification service.
  class Internal {
   public:
    static void Init(NotificationManager& manager);
    static int Send(const NotificationConfig::Content& content, Time fireTime);
    static void CancelScheduled(int id);
    static void CancelAllScheduled();
    static void CancelAllDisplayed();
    static void CancelAll();
    static int LaunchNotificationId();
  };

  static inline NotificationManager* instance = nullptr;

  NotificationConfig* config = nullptr;
  NotificationSave save;
  bool customUpdatedJustNow = false;
  bool authorizedJustNow = false;
  int lastLimitIndex = 0;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // The loading step: reads the state and runs the start of the app.
  void Init();
  // What every start of the app does with the state: report, rotate, reschedule, save.
  void OnAppOpened();

  void OnPreferenceChanged();
  void Schedule(const std::string& uniqueId, Time dateTime, const std::string& title,
                const std::string& text, NotificationConfig::Feel feel);
  void Cancel(const std::string& uniqueId);
  bool IsScheduled(Type type, const std::string& contextId) const;
  void CancelScheduled(Type type, const std::string& contextId);
  void CancelScheduled(Type type);
  void OnReceived(int id);
  int GetContentSeed() const { return save.contentSeed; }
  const std::vector<Time>& GetSessionStarts() const { return save.sessionStarts; }

  void Load();
  void Save() const;

  static void Reflect(engine::Fields<NotificationManager>& f);

 private:
  void InitAuthorization();
  void ReportSinceLastRun();
  void CancelReceived();
  // Counts a delivery against the limits, forgetting the ones too old to matter.
  void RememberDelivery(Time dateTime);
  // Reports and unlists every notification that has fired; the number of standard ones.
  int ReportDelivered();
  void AdvanceRotation(int delivered);
  void ReScheduleStandards();
  void OnInit();
  void OnSessionStart();

  bool ReadSave(GameSave& file, NotificationSave& loaded);
  void ReadDates(GameSave& file, std::vector<Time>& dates);
  Time ReadDate(GameSave& file);
  // How a date goes into the file: as it was read when it was, so that the part of a second
  // (and the kind) the file held survive a rewrite; otherwise as the UTC instant.
  std::int64_t StoredDate(Time date) const;

  std::unordered_map<Time, std::int64_t> datesRead_;
};
