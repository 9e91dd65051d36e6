#pragma once
// HTTPS GET requests on a worker thread of their own.
//
//   WebRequest r = WebClient::Get("https://example.test/config.json", {},
//                                 [](const WebResponse& res) { if (res.ok()) Use(res.body); });
//   co_await r.job();          // or wait for it in a routine
//   WebClient::Cancel(r);      // the completion is then never delivered
//
// Completions arrive on the main loop, in RunCompletions (the runtime calls it each frame). The
// worker is not the file-write worker: a hung request never holds back a save, and waiting for
// saves never waits for a request. Certificates are checked fully against the system's store
// (or options.caFile); only https is reached unless a request allows plain http. libcurl is
// loaded by the first request, on the worker; without it every request fails saying so.
#include <functional>
#include <string>

#include "engine/net/WebRequest.h"

namespace engine {

class WebClient {
 public:
  using Completion = std::function<void(const WebResponse&)>;

  // Starts a GET; cheap on the main loop, the transfer runs on the worker.
  static WebRequest Get(std::string url, WebRequestOptions options = {},
                        Completion onComplete = {});
  // Ends a request that has not finished; it reads as done with result Cancelled and its
  // completion is not called. Does nothing to a finished or empty request.
  static void Cancel(const WebRequest& request);
  // Delivers the completions of finished requests; main loop only.
  static void RunCompletions();
  // Cancels every request and joins the worker (at quit). Get starts a new worker afterwards.
  static void CancelAll();
  // Headless runs and tests: refuse every host but the loopback one, so that nothing there
  // touches the outside network.
  static void SetLoopbackOnly(bool loopbackOnly);
  // Whether the URL's host is the loopback one (127.0.0.1, ::1 or localhost).
  static bool IsLoopbackUrl(const std::string& url);
  // Requests started and not yet delivered or cancelled.
  static int pendingCount();
};

}  // namespace engine
