/*
 * Turns each stage of an ad into one custom event through Send, which places the game id before
 * the stage and the ad id last; errors bypass Send and go on as plain text.
 */
#include "monetization/TovrenAnalytics.h"

#include "analytics/Analytics.h"
#include "monetization/TovrenAdData.h"

namespace {
void Send(const TovrenAdData& data, const char* stage) {
  Analytics::SendCustomEvent(TovrenAnalytics::EVENT_PREFIX, data.gameId, stage, data.adId, 1);
}
}  // namespace

void TovrenAnalytics::OnTovrenAdReady(const TovrenAdData& data) {
  Send(data, "Ready");
}

void TovrenAnalytics::OnTovrenAdImpression(const TovrenAdData& data) {
  Send(data, "Impression");
}

void TovrenAnalytics::OnTovrenAdClick(const TovrenAdData& data) {
  Send(data, "Click");
}

void TovrenAnalytics::OnError(const std::string& message) {
  Analytics::OnError(message);
}
