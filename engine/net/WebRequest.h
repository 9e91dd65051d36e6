#pragma once
// What a web request asks for and what it brings back. See WebClient.h for the use.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/AsyncJob.h"

namespace engine {

using WebHeaders = std::vector<std::pair<std::string, std::string>>;

struct WebRequestOptions {
  WebHeaders headers;                   // sent with the request
  long connectTimeoutMs = 10'000;       // to have a connection
  long totalTimeoutMs = 30'000;         // for the whole transfer, redirects included
  std::size_t maxBodyBytes = 8u << 20;  // a longer body is refused, never cut short
  long maxRedirects = 5;                // followed at most; one more is an error
  bool allowPlainHttp = false;          // tests against a local server only
  std::string caFile;                   // a certificate authority file; empty: the system's
  // Only whether the site answers matters (a connectivity test). A browser then reads nothing of
  // another site's answer but that it came (status 0, no headers, no body): it may not read more
  // without the site's consent. Elsewhere the answer is read as usual.
  bool answerOnly = false;
};

enum class WebResult {
  Ok,                // a response came (any status; see WebResponse::ok)
  Cancelled,         // cancelled by handle or at quit
  Timeout,           // connect or total timeout
  ConnectFailed,     // refused, unreachable, or the name did not resolve
  BadCertificate,    // the peer's certificate or the TLS handshake failed verification
  TooLarge,          // the body is over maxBodyBytes
  Truncated,         // the connection closed before the declared length had come
  TooManyRedirects,  // more than maxRedirects
  NotAllowed,        // a scheme or host this client may not reach
  Failed,            // anything else; error says what
};

const char* ToString(WebResult result);

struct WebResponse {
  WebResult result = WebResult::Failed;
  long status = 0;     // HTTP status of the last response, 0 without one
  WebHeaders headers;  // of the last response, in order, names as sent
  std::string body;
  std::string error;  // why, when result is not Ok

  // A response with a 2xx status.
  bool ok() const { return result == WebResult::Ok && status >= 200 && status < 300; }
  // The first header of that name (names compare without case), or empty.
  std::string_view Header(std::string_view name) const;
};

// Shared between the main loop and the client's worker. The response is written by the worker
// before the request is handed back and read on the main loop only after done is set there.
struct WebRequestState : JobState {
  std::string url;
  WebRequestOptions options;
  WebResponse response;
  bool cancelled = false;  // main loop only

  // Main loop: ends the request as cancelled, with no completion to come.
  void MarkCancelled();
};

// A started request; empty when default-made. A routine can wait for it:
//   co_await request.job();
class WebRequest {
 public:
  WebRequest() = default;
  explicit WebRequest(std::shared_ptr<WebRequestState> state) : state_(std::move(state)) {}

  bool valid() const { return state_ != nullptr; }
  // Finished on the main loop: its completion has been delivered (or it was cancelled).
  bool done() const { return state_ && state_->done.load(std::memory_order_acquire); }
  const WebResponse& response() const { return state_->response; }
  std::shared_ptr<JobState> job() const { return state_; }
  const std::shared_ptr<WebRequestState>& state() const { return state_; }

 private:
  std::shared_ptr<WebRequestState> state_;
};

}  // namespace engine
