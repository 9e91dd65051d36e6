/*
 * Sends session design events of value 1, with the hour or session number written as at least two
 * digits so that 7 becomes "07".
 */
#include "analytics/SessionAnalytics.h"

#include <cstdio>
#include <string>

#include "analytics/Analytics.h"

namespace {
std::string TwoDigits(int number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d", number);
  return digits;
}
}  // namespace

void SessionAnalytics::OnSessionTime(int hour) {
  Analytics::SendCustomEvent("Session", "Hour", TwoDigits(hour), 1);
}

void SessionAnalytics::OnSessionStart(int sessionNum) {
  // The limit keeps the set of event names finite: session 99 still reports, session 100 does not.
  if (sessionNum >= SESSION_NUM_LIMIT) return;
  Analytics::SendCustomEvent("Session", "Start", TwoDigits(sessionNum), 1);
}

void SessionAnalytics::OnSessionLevel(int sessionNum) {
  if (sessionNum >= SESSION_NUM_LIMIT) return;
  Analytics::SendCustomEvent("Session", "Level", TwoDigits(sessionNum), 1);
}
