#pragma once
// Design events of the session records: the hour a session starts, and the first 99 sessions'
// starts and level starts.
class SessionAnalytics {
 public:
  // Sessions from this number on send no start or level events.
  static constexpr int SESSION_NUM_LIMIT = 100;

  static void OnSessionTime(int hour);
  static void OnSessionStart(int sessionNum);
  static void OnSessionLevel(int sessionNum);
};
