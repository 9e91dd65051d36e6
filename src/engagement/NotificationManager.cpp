/*
 * Plans the game's local notifications, tracks them in `save.notifications` and reports them once
 * their time has passed. Start queues Init, which loads the save file and runs OnAppOpened: settle
 * the authorization, report what fell due, then plan the standard notifications afresh. Custom
 * ones come in through Schedule and Cancel, which only set a flag; OnInit later replans the
 * standards around them. The list is the manager's own record of what the device holds, so each
 * change to one goes with a change to the other, and Save follows. Due entries must be reported
 * before anything erases them.
 */
#include "engagement/NotificationManager.h"

#include <algorithm>
#include <climits>
#include <numeric>
#include <optional>

#include "analytics/NotificationAnalytics.h"
#include "core/EventManager.h"
#include "core/ResourceManager.h"
#include "core/Singleton.h"
#include "core/events/CoreEvents.h"
#include "engine/core/Log.h"
#include "engine/platform/LocalClock.h"
#include "engine/platform/LocalNotifications.h"
#include "persistence/GameSave.h"
#include "persistence/Preferences.h"
#include "progression/LevelManager.h"
#include "utils/DRandom.h"

using engine::LocalClock;
using Time = NotificationManager::Time;

namespace {

// Dates in the file: 100 ns ticks since 0001-01-01 in bits 0 to 61, the kind in bits 62-63.
// Kind 0 is a local wall-clock time; kind 2 the UTC instant of one, which is what we write for a
// new date. A date read is written back as it was read (NotificationManager::StoredDate).
constexpr std::int64_t kTickMask = (std::int64_t{1} << 62) - 1;
constexpr std::uint64_t kUtcKind = std::uint64_t{2} << 62;
// 719162 days of 86400 seconds lie between 0001-01-01 and 1970-01-01.
constexpr std::int64_t kEpochSecondsFromYearOne = 62135596800;
constexpr std::int64_t kWrap = std::int64_t{1} << 62;
constexpr std::int64_t kMaxTicks = 3155378975999999999;  // 9999-12-31 23:59:59.9999999

std::int64_t WriteDate(Time t) {
  std::int64_t ticks =
      (static_cast<std::int64_t>(t) + kEpochSecondsFromYearOne) * LocalClock::TICKS_PER_SECOND;
  // A moment before year one has negative ticks, which are stored modulo 2^62 to leave the two
  // kind bits free.
  if (ticks < 0) ticks += kWrap;
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks & kTickMask) | kUtcKind);
}

Time ReadDate(std::int64_t value) {
  const std::uint64_t kind = static_cast<std::uint64_t>(value) >> 62;
  std::int64_t ticks = value & kTickMask;
  // A wall-clock value has no offset of its own, so it is read in the device's current time zone.
  if (kind == 0) return LocalClock::FromLocal(LocalClock::FromTicks(ticks));
  // Undoes the wrap: -1 tick is stored as 4611686018427387903, which is above the largest real
  // date, and subtracting 2^62 gives -1 again.
  if (ticks > kMaxTicks) ticks -= kWrap;
  return static_cast<Time>(ticks / LocalClock::TICKS_PER_SECOND - kEpochSecondsFromYearOne);
}

bool PreferenceOn() {
  // Without a Preferences instance notifications count as on.
  return !Preferences::instance || Preferences::instance->AreNotificationsOn();
}

const char* KindName(NotificationManager::Type type) {
  return type == NotificationManager::Type::STANDARD ? "STANDARD" : "CUSTOM";
}

}  // namespace

// --- the device side ------------------------------------------------------------------------

void NotificationManager::Internal::Init(NotificationManager& manager) {
  engine::LocalNotifications& service = engine::LocalNotifications::Get();
  service.RegisterChannel({"default", "Default Channel", "Generic notifications", 4});
  // The service keeps the callback, so it holds a Ref that is checked at each call instead of a
  // bare pointer to the manager.
  engine::Ref<NotificationManager> handle(&manager);
  service.SetReceivedCallback([handle](int id) {
    if (NotificationManager* m = handle.get()) m->OnReceived(id);
  });
}

int NotificationManager::Internal::Send(const NotificationConfig::Content& content, Time fireTime) {
  engine::LocalNotification notification;
  // Ids are drawn from zero up; callers take a negative result of Send as a failure. Each send
  // also moves the game's random sequence by a draw.
  notification.id = DRandom::Range(0, INT_MAX);
  notification.channel = "default";
  notification.title = content.title;
  notification.text = content.text;
  notification.color = content.color;
  notification.smallIcon = "icon_small";
  notification.largeIcon = "icon_large";
  notification.fireTime = fireTime;
  return engine::LocalNotifications::Get().Send(notification);
}

void NotificationManager::Internal::CancelScheduled(int id) {
  engine::LocalNotifications::Get().CancelScheduled(id);
}

void NotificationManager::Internal::CancelAllScheduled() {
  engine::LocalNotifications::Get().CancelAllScheduled();
}

void NotificationManager::Internal::CancelAllDisplayed() {
  engine::LocalNotifications::Get().CancelAllDisplayed();
}

void NotificationManager::Internal::CancelAll() {
  engine::LocalNotifications::Get().CancelAll();
}

int NotificationManager::Internal::LaunchNotificationId() {
  return engine::LocalNotifications::Get().LaunchNotificationId();
}

// --- a notification -------------------------------------------------------------------------

std::string NotificationManager::Notification::GetAnalyticsContextId() const {
  // The type prefix keeps a custom id apart from a rule's id of the same text: a custom "chest" is
  // reported as "CUSTOM_chest".
  return std::string(KindName(type)) + "_" + contextId;
}

std::string NotificationManager::Notification::GetAnalyticsContentId() const {
  return std::string(KindName(type)) + "_" + contentId;
}

// --- the manager ----------------------------------------------------------------------------

void NotificationManager::Reflect(engine::Fields<NotificationManager>& f) {
  f.Add("config", &NotificationManager::config);
}

void NotificationManager::Awake() {
  Singleton::SetInstance(this, instance);
}

void NotificationManager::Start() {
  // Planning reads the limit row that follows the player's progress, so this step names the level
  // step as its prerequisite.
  ResourceManager::instance->AddToLoadingQueue(
      [this] { Init(); }, LOADING_STEP_NAME,
      std::vector<std::string>{LevelManager::LOADING_STEP_NAME});
  EventManager& events = *EventManager::instance;
  events.AddListener<Events::Core::Init>(this, [this] { OnInit(); });
  events.AddListener<Events::Core::SessionStart>(this, [this] { OnSessionStart(); });
}

void NotificationManager::Update() {
  engine::LocalNotifications::Get().Update();
}

void NotificationManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void NotificationManager::Init() {
  engine::LocalNotifications::Get().Load();
  Load();
  OnAppOpened();
}

// The order matters. Authorization comes first because it decides whether anything is planned, and
// the report must precede CancelReceived, which drops due entries unreported. Save comes last and
// stores the results of all the steps.
void NotificationManager::OnAppOpened() {
  Internal::Init(*this);
  InitAuthorization();
  ReportSinceLastRun();
  if (save.authorized) {
    CancelReceived();
    ReScheduleStandards();
  }
  Save();
}

void NotificationManager::Load() {
  datesRead_.clear();
  NotificationSave loaded;
  const GameSave::Loaded result = !GameSave::Exists(SAVE_FILE_NAME)
                                      ? GameSave::Loaded::NOTHING
                                      : GameSave::LoadFields(SAVE_FILE_NAME, [&](GameSave& file) {
                                          return ReadSave(file, loaded);
                                        });
  if (result == GameSave::Loaded::NOTHING) {
    // ReadSave may have filled part of `loaded` and `datesRead_` before giving up, so both start
    // again from empty.
    loaded = NotificationSave{};
    loaded.contentSeed = DRandom::Range(0, INT_MAX);
    datesRead_.clear();
  }
  save = std::move(loaded);
  // Written back at once so that a newly drawn seed lasts: `contentIndex` only means something
  // within the shuffle of one seed.
  if (result != GameSave::Loaded::WHOLE) Save();
}

// A field that cannot be read or is out of its domain falls back; a list keeps the entries read
// before the damage. False for a version this build does not know.
bool NotificationManager::ReadSave(GameSave& file, NotificationSave& loaded) {
  const int version = file.GetVersion();
  // Reads fields in exactly the order Save writes them. Version 0 lacks the two request flags and
  // versions below 2 lack the delivery times, so each is read only from the version that has it.
  if (version < 0 || version > SAVE_FILE_VERSION) return false;
  loaded = NotificationSave{};
  datesRead_.clear();
  if (version >= 1) {
    loaded.authorizationRequested = file.ReadBool(true);
    loaded.authorizationFirstTimeAnalyticsSent = file.ReadBool(true);
  } else {
    // Taken as asked and already reported, so InitAuthorization sends no first-time event for such
    // a player, only later changes.
    loaded.authorizationRequested = loaded.authorizationFirstTimeAnalyticsSent = true;
  }
  loaded.authorized = file.ReadBool(false);
  // type, id, date, and two strings of a byte at the least
  const int count = file.ReadCount(4 + 4 + 8 + 1 + 1);
  for (int i = 0; i < count && !file.IsDamaged(); ++i) {
    Notification n;
    // A type other than 0 or 1 falls back to 0, so the cast yields a declared value.
    n.type = static_cast<Type>(file.ReadInt(0, [](int type) { return type == 0 || type == 1; }));
    n.id = file.ReadInt(0);
    n.dateTime = ReadDate(file);
    n.contextId = file.ReadString("");
    n.contentId = file.ReadString("");
    // Damage can show at any field, so an entry is kept only after its last one has been read.
    if (!file.IsDamaged()) loaded.notifications.push_back(std::move(n));
  }
  ReadDates(file, loaded.sessionStarts);
  const auto notNegative = [](int value) { return value >= 0; };
  loaded.contentIndex = file.ReadInt(0, notNegative);
  // A seed that does not read is drawn again, as for a first run (and only then: a draw moves
  // the game's random sequence).
  loaded.contentSeed = file.ReadInt(-1, notNegative);
  if (loaded.contentSeed < 0) loaded.contentSeed = DRandom::Range(0, INT_MAX);
  if (version >= 2) ReadDates(file, loaded.deliveredTimes);
  return true;
}

void NotificationManager::ReadDates(GameSave& file, std::vector<Time>& dates) {
  const int count = file.ReadCount(8);
  dates.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count && !file.IsDamaged(); ++i) {
    const Time date = ReadDate(file);
    if (!file.IsDamaged()) dates.push_back(date);
  }
}

Time NotificationManager::ReadDate(GameSave& file) {
  const std::int64_t stored = file.ReadLong(0);
  const Time date = ::ReadDate(stored);
  // Several stored forms can fall on the same second; the first one read is kept for all of them.
  datesRead_.try_emplace(date, stored);
  return date;
}

// ReadDate drops the fraction of a second and the kind bits, so converting back would alter the
// file. A date that was read gets its original 64 bits; others are encoded by WriteDate. A new
// date equal to one read takes that one's form.
std::int64_t NotificationManager::StoredDate(Time date) const {
  const auto read = datesRead_.find(date);
  return read != datesRead_.end() ? read->second : WriteDate(date);
}

void NotificationManager::Save() const {
  GameSave file(GameSave::Type::WRITE, SAVE_FILE_VERSION);
  file.WriteBool(save.authorizationRequested);
  file.WriteBool(save.authorizationFirstTimeAnalyticsSent);
  file.WriteBool(save.authorized);
  file.WriteInt(static_cast<int>(save.notifications.size()));
  for (const Notification& n : save.notifications) {
    file.WriteInt(static_cast<int>(n.type));
    file.WriteInt(n.id);
    file.WriteLong(StoredDate(n.dateTime));
    file.WriteString(n.contextId);
    file.WriteString(n.contentId);
  }
  file.WriteInt(static_cast<int>(save.sessionStarts.size()));
  for (Time start : save.sessionStarts) file.WriteLong(StoredDate(start));
  file.WriteInt(save.contentIndex);
  file.WriteInt(save.contentSeed);
  // Past the fields of version 1: a reader of that version takes them for trailing bytes.
  file.WriteInt(static_cast<int>(save.deliveredTimes.size()));
  for (Time t : save.deliveredTimes) file.WriteLong(StoredDate(t));
  file.Save(SAVE_FILE_NAME);
}

// Compares the stored authorization with the current preference. The first pass after the request
// sends one first-time event; after that only a change is reported, so off to on gives
// OnAuthorizedLater and an unchanged state gives nothing.
void NotificationManager::InitAuthorization() {
  const bool was = save.authorized;
  save.authorized = PreferenceOn();
  if (was && !save.authorized) {
    // Entries already due are reported and counted before the list is cleared, as afterwards no
    // record of them is left.
    AdvanceRotation(ReportDelivered());
    Internal::CancelAll();
    save.notifications.clear();
  }
  if (!save.authorizationRequested) return;
  if (!save.authorizationFirstTimeAnalyticsSent) {
    save.authorized ? NotificationAnalytics::OnAuthorized() : NotificationAnalytics::OnDeclined();
    save.authorizationFirstTimeAnalyticsSent = true;
  } else if (was && !save.authorized) {
    NotificationAnalytics::OnDeclinedLater();
  } else if (!was && save.authorized) {
    NotificationAnalytics::OnAuthorizedLater();
  }
}

void NotificationManager::ReportSinceLastRun() {
  const int tapped = Internal::LaunchNotificationId();
  auto opened = std::find_if(save.notifications.begin(), save.notifications.end(),
                             [tapped](const Notification& n) { return n.id == tapped; });
  // Copied out of the list because ReportDelivered erases due entries, after which `opened` is no
  // longer valid. A negative `tapped` means no notification to answer for.
  const std::optional<Notification> respondedTo =
      tapped >= 0 && opened != save.notifications.end() ? std::optional(*opened) : std::nullopt;
  const int delivered = ReportDelivered();
  if (respondedTo) {
    NotificationAnalytics::OnResponded(respondedTo->GetAnalyticsContextId(),
                                       respondedTo->GetAnalyticsContentId());
  }
  AdvanceRotation(delivered);
}

int NotificationManager::ReportDelivered() {
  // One `now` serves both the loop and the erase, so exactly the reported entries leave the list.
  // An entry due at this very second stays for the next pass.
  const Time now = NotificationConfig::GetCurrentDateTime();
  int delivered = 0;
  for (const Notification& n : save.notifications) {
    if (n.dateTime >= now) continue;
    NotificationAnalytics::OnReceived(n.GetAnalyticsContextId(), n.GetAnalyticsContentId());
    RememberDelivery(n.dateTime);
    // Only standard notifications use up messages of the rotation; custom ones bring their own
    // text.
    if (n.type == Type::STANDARD) ++delivered;
  }
  // Reported once: they leave the list now, whatever comes next.
  std::erase_if(save.notifications, [now](const Notification& n) { return n.dateTime < now; });
  return delivered;
}

void NotificationManager::AdvanceRotation(int delivered) {
  // An empty message list has no rotation to advance.
  const int messages = config ? config->GetStandardContentsLength() : 0;
  // Moves on by deliveries, not by plans, so replanning hands out the same undelivered messages
  // again. With 10 messages, index 8 and 3 delivered, 11 % 10 gives 1.
  if (messages > 0) save.contentIndex = (save.contentIndex + delivered) % messages;
}

void NotificationManager::OnPreferenceChanged() {
  InitAuthorization();
  // Nothing is planned here; the flag makes the next OnInit do it. Switching off has already
  // cancelled everything in InitAuthorization.
  if (save.authorized) authorizedJustNow = true;
  Save();
}

// Drops due entries without reporting them, so both callers run ReportDelivered beforehand.
void NotificationManager::CancelReceived() {
  Internal::CancelAllDisplayed();
  const Time now = NotificationConfig::GetCurrentDateTime();
  std::erase_if(save.notifications, [now](const Notification& n) { return n.dateTime < now; });
}

void NotificationManager::OnReceived(int /*id*/) {
  // A notification that arrives while the game runs leaves the list now, not at the next start:
  // it is reported here, or it would never be.
  AdvanceRotation(ReportDelivered());
  CancelReceived();
  Save();
}

void NotificationManager::RememberDelivery(Time dateTime) {
  save.deliveredTimes.push_back(dateTime);
  // Remembered deliveries count against the limits in ReScheduleStandards. One older than the
  // memory is added above and dropped again right here.
  const Time forgetBefore =
      NotificationConfig::GetCurrentDateTime() - DELIVERY_MEMORY_DAYS * 24 * 3600;
  std::erase_if(save.deliveredTimes, [forgetBefore](Time t) { return t < forgetBefore; });
}

void NotificationManager::ReScheduleStandards() {
  // Old standards go first, or their times would block the new plan. Without a config the method
  // ends with them cancelled and none planned.
  CancelScheduled(Type::STANDARD);
  if (!config) return;
  // OnInit compares against this row to see whether progress has changed the limits since this
  // plan.
  lastLimitIndex = config->GetLimitIndex();
  const NotificationConfig::Limit limit = NotificationConfig::LIMIT_TABLE[lastLimitIndex];
  const std::vector<NotificationConfig::StandardContent> contents =
      config->GetStandardContents(save.contentSeed);
  if (contents.empty()) {
    engine::Log::Warning("No notification messages are authored: nothing is scheduled");
    return;
  }
  // Past deliveries and the entries still listed, such as pending custom ones, take up room before
  // any rule is tried.
  std::vector<Time> taken = save.deliveredTimes;
  for (const Notification& n : save.notifications) taken.push_back(n.dateTime);
  const NotificationConfig::Inputs inputs{save.sessionStarts};
  std::vector<NotificationConfig::Context> kept;
  // Each accepted time joins `taken` at once, so the rules compete in list order: an earlier rule
  // can leave no room for a later one.
  for (const auto& context : NotificationConfig::GetStandardContexts()) {
    NotificationConfig::Context found;
    if (!context->GetData(found.dateTime, found.id, limit, taken, inputs)) continue;
    kept.push_back(found);
    taken.push_back(found.dateTime);
  }
  // The earliest notification gets the next message of the rotation, the second the one after.
  std::vector<std::size_t> byTime(kept.size());
  // Holds indices into `kept` ordered by time. For 18:00, 09:00 and 12:00 it becomes {1, 2, 0};
  // equal times keep the order of their rules.
  std::iota(byTime.begin(), byTime.end(), 0);
  std::stable_sort(byTime.begin(), byTime.end(), [&](std::size_t a, std::size_t b) {
    return kept[a].dateTime < kept[b].dateTime;
  });
  std::vector<std::size_t> messageOf(kept.size());
  for (std::size_t rank = 0; rank < byTime.size(); ++rank) {
    // Inverts that order into a message per entry. With contentIndex 4 and 5 messages, the
    // example's 09:00 gets 4, 12:00 gets 0 and 18:00 gets 1.
    messageOf[byTime[rank]] =
        (static_cast<std::size_t>(std::max(0, save.contentIndex)) + rank) % contents.size();
  }
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const NotificationConfig::StandardContent& message = contents[messageOf[i]];
    const NotificationConfig::Content content(message.GetContentId(), message.title, message.text,
                                              message.feel);
    const int id = Internal::Send(content, kept[i].dateTime);
    // A failed send is not listed, so it is never reported as delivered; the other entries keep
    // their messages.
    if (id < 0) continue;
    save.notifications.push_back({Type::STANDARD, id, kept[i].dateTime, kept[i].id, content.id});
  }
}

bool NotificationManager::IsScheduled(Type type, const std::string& contextId) const {
  const Time now = NotificationConfig::GetCurrentDateTime();
  return std::any_of(save.notifications.begin(), save.notifications.end(),
                     [&](const Notification& n) {
                       // Only future entries count. One due now or earlier is left for
                       // ReportDelivered, a boundary the CancelScheduled methods share.
                       return n.type == type && n.contextId == contextId && n.dateTime > now;
                     });
}

void NotificationManager::CancelScheduled(Type type) {
  if (save.notifications.empty()) return;
  const Time now = NotificationConfig::GetCurrentDateTime();
  const bool allOfType = std::all_of(save.notifications.begin(), save.notifications.end(),
                                     [type](const Notification& n) { return n.type == type; });
  // With a single type in the list one call clears the device's schedule; otherwise the entries
  // are cancelled one by one so that the other type stays.
  if (allOfType) {
    Internal::CancelAllScheduled();
    std::erase_if(save.notifications, [now](const Notification& n) { return n.dateTime > now; });
    return;
  }
  // Runs backwards so that an erase shifts only entries already visited. The id is used before the
  // erase, which invalidates `n`.
  for (auto i = save.notifications.size(); i-- > 0;) {
    const Notification& n = save.notifications[i];
    if (n.type != type || n.dateTime <= now) continue;
    Internal::CancelScheduled(n.id);
    save.notifications.erase(save.notifications.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void NotificationManager::CancelScheduled(Type type, const std::string& contextId) {
  const Time now = NotificationConfig::GetCurrentDateTime();
  for (auto i = save.notifications.size(); i-- > 0;) {
    const Notification& n = save.notifications[i];
    if (n.type != type || n.contextId != contextId || n.dateTime <= now) continue;
    Internal::CancelScheduled(n.id);
    save.notifications.erase(save.notifications.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void NotificationManager::Schedule(const std::string& uniqueId, Time dateTime,
                                   const std::string& title, const std::string& text,
                                   NotificationConfig::Feel feel) {
  if (!save.authorized) return;
  // A unique id has at most one pending notification: scheduling it again replaces the earlier
  // one.
  CancelScheduled(Type::CUSTOM, uniqueId);
  const Time fireTime = NotificationConfig::DelayOnNightTime(dateTime);
  const NotificationConfig::Content content(uniqueId, title, text, feel);
  const int id = Internal::Send(content, fireTime);
  // A failed send still sets the flag and saves below, because the earlier notification may have
  // been cancelled above.
  if (id >= 0) {
    save.notifications.insert(save.notifications.begin(),
                              {Type::CUSTOM, id, fireTime, uniqueId, uniqueId});
  }
  customUpdatedJustNow = true;
  Save();
}

void NotificationManager::Cancel(const std::string& uniqueId) {
  if (!save.authorized) return;
  // Asked before the cancel, after which the answer would be false either way.
  const bool pending = IsScheduled(Type::CUSTOM, uniqueId);
  CancelScheduled(Type::CUSTOM, uniqueId);
  customUpdatedJustNow = pending;
  Save();
}

void NotificationManager::OnInit() {
  // Replans when a custom notification changed, the player has just switched notifications on, or
  // progress reached another limit row. The flags are cleared below even when nothing was planned.
  if (save.authorized && config &&
      (customUpdatedJustNow || authorizedJustNow || config->GetLimitIndex() != lastLimitIndex)) {
    ReScheduleStandards();
    Save();
  }
  customUpdatedJustNow = false;
  authorizedJustNow = false;
}

void NotificationManager::OnSessionStart() {
  save.sessionStarts.push_back(NotificationConfig::GetCurrentDateTime());
  // Only the newest starts matter for the hot spots; the file stays small.
  if (save.sessionStarts.size() > SESSION_START_CAPACITY) {
    // Starts are appended, so the oldest are at the front. One entry over the capacity removes
    // one; a longer list from the file is cut down in a single pass.
    save.sessionStarts.erase(
        save.sessionStarts.begin(),
        save.sessionStarts.end() - static_cast<std::ptrdiff_t>(SESSION_START_CAPACITY));
  }
  Save();
}

ENGINE_REGISTER_COMPONENT(NotificationManager)
