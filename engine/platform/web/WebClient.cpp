// Web requests in the browser come with the page's own fetch in a later step. Until then each
// request ends at once, on the next frame, as not allowed, and the first one says why in the log.
#include "engine/net/WebClient.h"

#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct Pending {
  std::shared_ptr<WebRequestState> state;
  WebClient::Completion onComplete;
};

std::vector<Pending>& ThePending() {
  static std::vector<Pending> pending;
  return pending;
}

}  // namespace

WebRequest WebClient::Get(std::string url, WebRequestOptions options, Completion onComplete) {
  static bool told = false;
  if (!told) {
    told = true;
    Log::Info("Web requests are not available in the browser build yet: each one is refused");
  }
  auto state = std::make_shared<WebRequestState>();
  state->url = std::move(url);
  state->options = std::move(options);
  state->response.result = WebResult::NotAllowed;
  state->response.error = "web requests are not available in the browser build yet";
  state->error = state->response.error;
  ThePending().push_back({state, std::move(onComplete)});
  return WebRequest(state);
}

void WebClient::Cancel(const WebRequest& request) {
  const auto& state = request.state();
  if (!state || state->done.load()) return;
  std::erase_if(ThePending(), [&](const Pending& p) { return p.state == state; });
  state->cancelled = true;
  state->response.result = WebResult::Cancelled;
  state->done.store(true, std::memory_order_release);
}

void WebClient::RunCompletions() {
  std::vector<Pending> finished;
  finished.swap(ThePending());
  for (Pending& p : finished) {
    p.state->done.store(true, std::memory_order_release);
    if (p.onComplete) p.onComplete(p.state->response);
  }
}

void WebClient::CancelAll() {
  for (Pending& p : ThePending()) {
    p.state->cancelled = true;
    p.state->response.result = WebResult::Cancelled;
    p.state->done.store(true, std::memory_order_release);
  }
  ThePending().clear();
}

void WebClient::SetLoopbackOnly(bool) {}

// Only used to allow plain http to a local test server, which the browser build never reaches.
bool WebClient::IsLoopbackUrl(const std::string&) {
  return false;
}

int WebClient::pendingCount() {
  return static_cast<int>(ThePending().size());
}

}  // namespace engine
