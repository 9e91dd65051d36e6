#pragma once
// Design events of the notifications: the player's answer to authorization, and each
// notification received or responded to, by context and by content.
#include <string>

class NotificationAnalytics {
 public:
  static void OnAuthorized();
  static void OnDeclined();
  static void OnDeclinedLater();
  static void OnAuthorizedLater();
  static void OnReceived(const std::string& contextId, const std::string& contentId);
  static void OnResponded(const std::string& contextId, const std::string& contentId);
};
