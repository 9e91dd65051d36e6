/*
 * Keeps no state: the static methods take an ad by reference, so a forward declaration of
 * TovrenAdData is enough for includers.
 */
#pragma once
// The cross-promotion's analytics events: "Tovren:<gameId>:<stage>:<adId>", value 1.
#include <string>

struct TovrenAdData;

class TovrenAnalytics {
 public:
  static constexpr const char* EVENT_PREFIX = "Tovren";

  static void OnTovrenAdReady(const TovrenAdData& data);
  static void OnTovrenAdImpression(const TovrenAdData& data);
  static void OnTovrenAdClick(const TovrenAdData& data);
  static void OnError(const std::string& message);
};
