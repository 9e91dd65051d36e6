#pragma once
// The store's in-app review service: first the review information is requested, then the flow
// is launched with it. Both answer on a later frame, like the phone's service. The desktop back
// end succeeds unless a test tells a step to fail; a browser has no review service, so there the
// flow opens the store page of the app the page's manifest names.
#include <functional>
#include <string>

namespace engine {

class InAppReview {
 public:
  // Called with an empty error on success, else the error's name.
  using Done = std::function<void(const std::string& error)>;

  static void RequestReviewInfo(Done done);
  static void LaunchReviewFlow(Done done);
  // Answers the requests made so far; whoever waits for an answer calls it once a frame.
  static void Update();

  // Test controls: the error a step answers with (empty: success), and how many flows ran.
  static void SetRequestError(std::string error);
  static void SetLaunchError(std::string error);
  static int launchedCount();
  static void Reset();
};

}  // namespace engine
