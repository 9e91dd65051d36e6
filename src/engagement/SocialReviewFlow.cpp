#include "engagement/SocialReviewFlow.h"

#include <memory>
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/InAppReview.h"

namespace {

// One step of the review service: asks, then waits for its answer.
struct Answer {
  bool done = false;
  std::string error;
};

}  // namespace

SocialReviewFlow* SocialReviewFlow::Launch() {
  return engine::GameObject::Create(OBJECT_NAME)->AddComponent<SocialReviewFlow>();
}

void SocialReviewFlow::Start() {
  StartRoutine(Run());
}

void SocialReviewFlow::Update() {
  engine::InAppReview::Update();
}

// The answers are shared with the service: a flow destroyed while it waits leaves the service
// nothing dangling to write to.
engine::Routine SocialReviewFlow::Run() {
  co_await engine::NextFrame{};
  co_await engine::NextFrame{};
  auto info = std::make_shared<Answer>();
  engine::InAppReview::RequestReviewInfo([info](const std::string& error) {
    *info = {true, error};
  });
  auto infoDone = [info] { return info->done; };
  co_await engine::WaitUntil{infoDone};
  if (!info->error.empty()) {
    engine::Log::Error("Google Play rate error: " + info->error);
    engine::Destroy(gameObject());
    co_return;
  }
  auto launch = std::make_shared<Answer>();
  engine::InAppReview::LaunchReviewFlow([launch](const std::string& error) {
    *launch = {true, error};
  });
  auto launchDone = [launch] { return launch->done; };
  co_await engine::WaitUntil{launchDone};
  if (!launch->error.empty()) {
    engine::Log::Error("Google Play rate error: " + launch->error);
    engine::Destroy(gameObject());
    co_return;
  }
  co_await engine::NextFrame{};
  engine::Destroy(gameObject());
}

ENGINE_REGISTER_COMPONENT(SocialReviewFlow)
