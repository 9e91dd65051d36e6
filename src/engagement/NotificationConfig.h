#pragma once
// What the game's local re-engagement notifications say and when they may fire: 47 timing rules
// (contexts), daily and weekly limits that grow with the player's progress, the policies every
// notification respects (not at night, not too close to another, not too soon), and the
// generator that turns an authored title and text into the final strings.
//
// Times are moments (seconds since the epoch); everything tied to the calendar (the 23:00 start
// of a notification day, the night's 10:00 end, hot spots at an hour of a day) is worked out on
// local dates, so it holds across daylight-saving changes.
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/ConfigAsset.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"

class NotificationConfig : public engine::ConfigAsset {
  ENGINE_CONFIG(NotificationConfig)
 public:
  using Time = std::time_t;

  static constexpr int DAY_OFFSET_HOURS = -1;  // a notification day starts at 23:00
  static constexpr int NIGHT_HOURS = 11;       // from 23:00 to 10:00
  static constexpr int NIGHT_DELAYED_SECONDS = 3600;
  static constexpr int NOTIF_MARGIN_SECONDS = 59 * 60;
  static constexpr int START_MARGIN_SECONDS = 30 * 60;
  static constexpr int TITLE_EMOJI_COUNT_MIN = 1, TITLE_EMOJI_COUNT_END = 3;
  static constexpr int TEXT_EMOJI_COUNT_MIN = 1, TEXT_EMOJI_COUNT_END = 4;
  static constexpr int HOTSPOT_DURATION_SECONDS = 2 * 3600;
  static constexpr int HOTSPOT_MARGIN_SECONDS = 2 * 3600;
  static constexpr int USER_HOTSPOT_BUCKET_SIZE = 3;  // hours
  static constexpr int USER_HOTSPOT_MIN_BUCKET_COUNT_POSSIBLE = 2;
  static constexpr int LIMIT_ROW_COUNT = 8;

  enum class Feel {
    ALL = 0,
    JOYFUL = 1,
    COOL = 2,
    ACHIEVEMENT = 3,
    PRIZE = 4,
    SAD = 5,
    COMPETITIVE = 6,
    HUNGRY = 7,
    FRUSTRATED = 8,
    SURPRISED = 9,
    NONE = 10
  };
  enum class Expression { NAME = 0, LEVEL = 1, NEIGHBORS = 2 };

  struct StandardContent {
    std::string title;
    std::string text;
    Feel feel = Feel::ALL;
    int index = 0;  // the message's place among the authored ones, set at run time

    void SetIndex(int i) { index = i; }
    std::string GetContentId() const { return std::to_string(index); }
    static void Reflect(engine::Fields<StandardContent>& f);
  };

  // A finished message.
  struct Content {
    std::string id;
    std::string title;
    std::string text;
    engine::Color color;

    Content(std::string id, const std::string& rawTitle, const std::string& rawText, Feel feel);

    // Fills the placeholders in braces and appends a space and emojiCount emojis of the feel.
    static std::string BuildString(const std::string& raw, Feel feel, int emojiCount);
    static std::string GetEmoji(Feel feel);
    static std::string GetArgument(Expression expression);
    static engine::Color GetColor();

   private:
    // The value of one placeholder: an emoji of a feel, a word of an expression, or nothing.
    static std::string Placeholder(const std::string& name);
  };

  struct Limit {
    int day = 0;
    int week = 0;
  };

  // A chosen moment.
  struct Context {
    std::string id;
    Time dateTime = 0;
  };

  // What the rules look at besides the clock: the session starts the player made.
  struct Inputs {
    std::vector<Time> sessionStarts;
  };

  class StandardContext {
   public:
    virtual ~StandardContext() = default;
    // A valid time for this rule, respecting the limits and policies against the times taken;
    // false when there is none.
    virtual bool GetData(Time& dateTime, std::string& contextId, const Limit& limit,
                         const std::vector<Time>& dateTimes, const Inputs& inputs) const;
    // The rule's own time, before limits and policies.
    virtual bool GetDateTime(Time& dateTime, const Inputs& inputs) const = 0;
    virtual std::string GetContextId() const = 0;
  };

  // Authored editor data.
  bool enabled = true;
  bool requestAuthorizationOnAppLaunch = false;
  std::vector<int> levelThresholds;
  std::vector<StandardContent> standardContents;

  bool IsEnabled() const { return enabled; }
  bool GetRequestAuthorizationOnAppLaunch() const { return requestAuthorizationOnAppLaunch; }

  static const std::vector<std::unique_ptr<StandardContext>>& GetStandardContexts();
  // The authored messages with their indices set, shuffled by the seed.
  std::vector<StandardContent> GetStandardContents(int seed) const;
  int GetStandardContentsLength() const { return static_cast<int>(standardContents.size()); }

  int GetLimitIndex() const;
  Limit GetLimit() const;
  static const Limit LIMIT_TABLE[LIMIT_ROW_COUNT];

  static Time GetCurrentDateTime();
  static Time GetNotifDayStart(Time t);
  // The start of the notification day after the one that starts at dayStart.
  static Time GetNextNotifDayStart(Time dayStart);
  // 10:00 of the notification day that starts at dayStart.
  static Time GetNightEnd(Time dayStart);
  static Time DelayOnNightTime(Time t);
  // Inside the night of its notification day: after 23:00, before 10:00.
  static bool IsAtNight(Time t);
  // The notification day of t as a day number (days since 1970-01-01 of its date).
  static std::int64_t GetNotifDayIndex(Time t);
  static bool AreLimitsViolated(const Limit& limit, const std::vector<Time>& all, Time t);
  static bool ArePoliciesViolated(const std::vector<Time>& all, Time t);

  static void Reflect(engine::Fields<NotificationConfig>& f);
};

ENGINE_ENUM_NAMES(NotificationConfig::Feel, {"ALL", NotificationConfig::Feel::ALL},
                  {"JOYFUL", NotificationConfig::Feel::JOYFUL},
                  {"COOL", NotificationConfig::Feel::COOL},
                  {"ACHIEVEMENT", NotificationConfig::Feel::ACHIEVEMENT},
                  {"PRIZE", NotificationConfig::Feel::PRIZE},
                  {"SAD", NotificationConfig::Feel::SAD},
                  {"COMPETITIVE", NotificationConfig::Feel::COMPETITIVE},
                  {"HUNGRY", NotificationConfig::Feel::HUNGRY},
                  {"FRUSTRATED", NotificationConfig::Feel::FRUSTRATED},
                  {"SURPRISED", NotificationConfig::Feel::SURPRISED},
                  {"NONE", NotificationConfig::Feel::NONE})
