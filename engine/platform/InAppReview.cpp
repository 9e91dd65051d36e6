#include "engine/platform/InAppReview.h"

#include <utility>
#include <vector>

#include "engine/platform/DeviceServices.h"
#include "engine/platform/PageOpener.h"

namespace engine {

namespace {

struct State {
  std::string requestError, launchError;
  std::vector<std::pair<InAppReview::Done, std::string>> pending;
  int launched = 0;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

void InAppReview::RequestReviewInfo(Done done) {
  // The error is copied now, so changing it later does not affect a request already waiting.
  state().pending.emplace_back(std::move(done), state().requestError);
}

void InAppReview::LaunchReviewFlow(Done done) {
  State& s = state();
  std::string error = s.launchError;
  // Without a review service the store's page stands in for the flow.
  const std::string page = device::ReviewFallbackPage();
  if (error.empty() && !page.empty() && PageOpener::Open(page) != PageOpener::Result::Opened) {
    error = "STORE_PAGE_NOT_OPENED";
  }
  if (error.empty()) ++s.launched;
  s.pending.emplace_back(std::move(done), std::move(error));
}

void InAppReview::Update() {
  // An answer may ask for the next step: that one answers on a later frame.
  auto answers = std::move(state().pending);
  // Callbacks append to this emptied list, not to the one being looped over.
  state().pending.clear();
  for (auto& [done, error] : answers) {
    if (done) done(error);
  }
}

void InAppReview::SetRequestError(std::string error) {
  state().requestError = std::move(error);
}

void InAppReview::SetLaunchError(std::string error) {
  state().launchError = std::move(error);
}

int InAppReview::launchedCount() {
  return state().launched;
}

void InAppReview::Reset() {
  state() = State{};
}

}  // namespace engine
