// Web requests in the browser, on the page's own fetch (the glue is net.js). The transfer runs in
// the page while the game goes on; a finished one waits there until RunCompletions takes it on
// the main loop, as the desktop's worker hands its transfers back. The same rules as the libcurl
// client: https only unless a request allows plain http, the time to the first answer and for the
// whole transfer, the body cap (over it the stream is aborted: a cut body never passes for a
// whole one), a body shorter than its declared length reported as Truncated.
//
// What the browser decides itself: certificates are checked against the browser's store
// (options.caFile is not used), redirects are followed up to the browser's own limit and only
// their last address is checked (maxRedirects 0 refuses any), and a refused connection, a
// certificate the browser does not trust and a site that does not let the page read its answer
// (CORS) all end as ConnectFailed. Response header names come lower case, in the browser's order.
#include "engine/net/WebClient.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"  // Runtime.h needs it whole
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

extern "C" {
int game_net_start(const char* url, const char* headers, int allowHttp, int loopbackOnly,
                   int answerOnly, double firstAnswerMs, double totalMs, double maxBytes,
                   int maxRedirects);
void game_net_cancel(int id);
int game_net_next_finished();
int game_net_status(int id);
int game_net_part_size(int id, int part);
void game_net_copy_part(int id, int part, void* into);
void game_net_release(int id);
int game_net_is_loopback(const char* url);
}

namespace engine {
namespace {

enum Part { kResult = 0, kError = 1, kHeaders = 2, kBody = 3 };

struct Pending {
  std::shared_ptr<WebRequestState> state;
  WebClient::Completion onComplete;
};

struct Requests {
  std::unordered_map<int, Pending> pending;  // by the page's id
  bool loopbackOnly = false;
};

Requests& TheRequests() {
  static Requests requests;
  return requests;
}

std::string ReadPart(int id, Part part) {
  std::string bytes(static_cast<std::size_t>(game_net_part_size(id, part)), '\0');
  if (!bytes.empty()) game_net_copy_part(id, part, bytes.data());
  return bytes;
}

WebResult ResultNamed(const std::string& name) {
  for (WebResult result :
       {WebResult::Ok, WebResult::Cancelled, WebResult::Timeout, WebResult::ConnectFailed,
        WebResult::BadCertificate, WebResult::TooLarge, WebResult::Truncated,
        WebResult::TooManyRedirects, WebResult::NotAllowed}) {
    if (name == ToString(result)) return result;
  }
  return WebResult::Failed;
}

WebHeaders ParseHeaders(const std::string& lines) {
  WebHeaders headers;
  std::size_t at = 0;
  while (at < lines.size()) {
    std::size_t end = lines.find('\n', at);
    if (end == std::string::npos) end = lines.size();
    std::string line = lines.substr(at, end - at);
    if (std::size_t colon = line.find(": "); colon != std::string::npos) {
      headers.emplace_back(line.substr(0, colon), line.substr(colon + 2));
    }
    at = end + 1;
  }
  return headers;
}

WebResponse TakeResponse(int id) {
  WebResponse response;
  response.result = ResultNamed(ReadPart(id, kResult));
  response.status = game_net_status(id);
  response.error = ReadPart(id, kError);
  response.headers = ParseHeaders(ReadPart(id, kHeaders));
  response.body = ReadPart(id, kBody);
  game_net_release(id);
  return response;
}

}  // namespace

WebRequest WebClient::Get(std::string url, WebRequestOptions options, Completion onComplete) {
  auto state = std::make_shared<WebRequestState>();
  state->url = std::move(url);
  state->options = std::move(options);
  const WebRequestOptions& o = state->options;
  std::string headers;
  for (const auto& [name, value] : o.headers) headers += name + ": " + value + "\n";
  const int id = game_net_start(
      state->url.c_str(), headers.c_str(), o.allowPlainHttp, TheRequests().loopbackOnly,
      o.answerOnly, static_cast<double>(o.connectTimeoutMs), static_cast<double>(o.totalTimeoutMs),
      static_cast<double>(o.maxBodyBytes), static_cast<int>(o.maxRedirects));
  TheRequests().pending.emplace(id, Pending{state, std::move(onComplete)});
  return WebRequest(std::move(state));
}

void WebClient::Cancel(const WebRequest& request) {
  const auto& state = request.state();
  if (!state || state->done.load(std::memory_order_relaxed)) return;
  auto& pending = TheRequests().pending;
  for (auto it = pending.begin(); it != pending.end(); ++it) {
    if (it->second.state != state) continue;
    game_net_cancel(it->first);
    pending.erase(it);
    break;
  }
  state->MarkCancelled();
}

void WebClient::RunCompletions() {
  auto& pending = TheRequests().pending;
  for (int id = game_net_next_finished(); id != 0; id = game_net_next_finished()) {
    auto it = pending.find(id);
    if (it == pending.end()) {
      game_net_release(id);
      continue;
    }
    Pending p = std::move(it->second);
    pending.erase(it);
    WebRequestState& state = *p.state;
    state.response = TakeResponse(id);
    state.succeeded = state.response.result == WebResult::Ok;
    state.error = state.response.error;
    state.done.store(true, std::memory_order_release);
    if (!p.onComplete) continue;
    try {
      p.onComplete(state.response);
    } catch (const std::exception& e) {
      Log::Error(std::string("Web request completion failed: ") + e.what());
    }
  }
}

void WebClient::CancelAll() {
  auto& pending = TheRequests().pending;
  for (auto& [id, p] : pending) {
    game_net_cancel(id);
    p.state->MarkCancelled();
  }
  pending.clear();
}

void WebClient::SetLoopbackOnly(bool loopbackOnly) {
  TheRequests().loopbackOnly = loopbackOnly;
}

bool WebClient::IsLoopbackUrl(const std::string& url) {
  return game_net_is_loopback(url.c_str()) != 0;
}

int WebClient::pendingCount() {
  return static_cast<int>(TheRequests().pending.size());
}

// As on the desktop: the runtime delivers the completions each frame and cancels what is left
// when it quits.
const bool kSteppedByTheRuntime =
    (Runtime::AddFrameHook({&WebClient::RunCompletions, &WebClient::CancelAll}), true);

}  // namespace engine
