/*
 * Turns notification outcomes into design events of value 1, sent through Analytics under
 * "Notification". An authorization answer makes one event; a notification received or responded to
 * makes two, one ending in the context id and one in the content id.
 */
#include "analytics/NotificationAnalytics.h"

#include "analytics/Analytics.h"

void NotificationAnalytics::OnAuthorized() {
  Analytics::SendCustomEvent("Notification", "Authorization", "Authorized", 1);
}

void NotificationAnalytics::OnDeclined() {
  Analytics::SendCustomEvent("Notification", "Authorization", "Declined", 1);
}

void NotificationAnalytics::OnDeclinedLater() {
  Analytics::SendCustomEvent("Notification", "Authorization", "DeclinedLater", 1);
}

void NotificationAnalytics::OnAuthorizedLater() {
  Analytics::SendCustomEvent("Notification", "Authorization", "AuthorizedLater", 1);
}

// Context and content are counted apart: ids "a" and "b" give Context, Received, "a" and Content,
// Received, "b", so the pairing is not reported.
void NotificationAnalytics::OnReceived(const std::string& contextId, const std::string& contentId) {
  Analytics::SendCustomEvent("Notification", "Context", "Received", contextId, 1);
  Analytics::SendCustomEvent("Notification", "Content", "Received", contentId, 1);
}

void NotificationAnalytics::OnResponded(const std::string& contextId,
                                        const std::string& contentId) {
  Analytics::SendCustomEvent("Notification", "Context", "Responded", contextId, 1);
  Analytics::SendCustomEvent("Notification", "Content", "Responded", contentId, 1);
}
