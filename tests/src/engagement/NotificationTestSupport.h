#pragma once
// A set clock in a set time zone, an analytics service that keeps the design events, and the
// authored messages the scheduling tests use.
#include <map>
#include <string>
#include <vector>

#include "common/TimeZone.h"
#include "engagement/NotificationConfig.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/LocalClock.h"

namespace notification_test {

using Zone = testing_support::TimeZone;

// The clock the code under test reads; set by the test.
class Clock {
 public:
  Clock() {
    engine::LocalClock::SetNow([this] { return now; });
  }
  ~Clock() { engine::LocalClock::SetNow(nullptr); }
  void Set(int year, int month, int day, int hour, int minute = 0, int second = 0) {
    now = engine::LocalClock::FromLocal({year, month, day, hour, minute, second});
  }
  std::time_t now = 0;
};

class RecordingAnalytics : public engine::NullAnalyticsService {
 public:
  void DesignEvent(const std::string& name, float) override { events.push_back(name); }
  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& e : events) n += e == name;
    return n;
  }
  std::vector<std::string> events;
};

inline std::vector<NotificationConfig::StandardContent> Messages(int count) {
  std::vector<NotificationConfig::StandardContent> out;
  for (int i = 0; i < count; ++i) {
    out.push_back({"Title " + std::to_string(i), "Text {NAME}", NotificationConfig::Feel::COOL});
  }
  return out;
}

inline engine::LocalDateTime Local(std::time_t t) {
  return engine::LocalClock::ToLocal(t);
}

}  // namespace notification_test
