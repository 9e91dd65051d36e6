#include "ui/screens/ScreenAds.h"

#include "core/App.h"

// The game's own ad provider answers every rewarded request at once with a reward, so until the
// ad manager is wired in the screens get the same answer here.
void ScreenAds::ShowRewardedAd(const std::string& /*zone*/, std::function<void()> onSuccess,
                               std::function<void()> /*onFailure*/) {
  if (onSuccess) onSuccess();
}

bool ScreenAds::IsRewardedAdReady() {
  return true;
}

bool ScreenAds::AreAdsEnabled() {
  return App::AreAdsEnabled();
}

bool ScreenAds::AreBannerAdsEnabled() {
  return App::AreBannerAdsEnabled();
}
