#include "engine/net/WebClient.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"  // Runtime.h needs it whole
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {

// libcurl and the TLS stack under it are some 30 shared libraries and several megabytes of
// resident pages, and most runs (headless ones, a player offline) never make a request. So the
// build takes only its headers, and the library is loaded by the first request, on the worker.
#define GAME_CURL_FUNCTIONS(X) \
  X(curl_global_init)          \
  X(curl_easy_init)            \
  X(curl_easy_cleanup)         \
  X(curl_easy_setopt)          \
  X(curl_easy_getinfo)         \
  X(curl_easy_strerror)        \
  X(curl_multi_init)           \
  X(curl_multi_cleanup)        \
  X(curl_multi_add_handle)     \
  X(curl_multi_remove_handle)  \
  X(curl_multi_perform)        \
  X(curl_multi_info_read)      \
  X(curl_multi_poll)           \
  X(curl_multi_wakeup)         \
  X(curl_slist_append)         \
  X(curl_slist_free_all)       \
  X(curl_url)                  \
  X(curl_url_set)              \
  X(curl_url_get)              \
  X(curl_url_cleanup)          \
  X(curl_free)

struct Curl {
#define GAME_CURL_MEMBER(name) decltype(&::name) name = nullptr;
  GAME_CURL_FUNCTIONS(GAME_CURL_MEMBER)
#undef GAME_CURL_MEMBER
};

// The soname has stayed at 4 across every interface-compatible release since 2006.
constexpr const char* kCurlLibrary = "libcurl.so.4";

Curl curlFunctions;  // filled by the first load
const Curl* const curl = &curlFunctions;

// Loads it once for the run (it is never unloaded) and initialises it; false with the reason
// when the library or a function is missing. Safe from any thread.
bool LoadCurl(std::string& error) {
  // Never destroyed: the worker may still be loading when the program ends.
  static auto* const failure = new std::string;
  static const bool loaded = [] {
    void* handle = dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      *failure = std::string("the web request library is not installed (") + dlerror() + ")";
      return false;
    }
#define GAME_CURL_BIND(name)                                                      \
  curlFunctions.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)); \
  if (!curlFunctions.name) {                                                      \
    *failure = "the web request library lacks " #name;                            \
    return false;                                                                 \
  }
    GAME_CURL_FUNCTIONS(GAME_CURL_BIND)
#undef GAME_CURL_BIND
    if (curlFunctions.curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      *failure = "the web request library does not start";
      return false;
    }
    return true;
  }();
  if (!loaded) error = *failure;
  return loaded;
}

// A Linux nice value, where higher means lower priority. Loop applies it to its own thread id, so
// the main thread keeps its priority.
constexpr int kWorkerNice = 10;
// After its last piece of work the worker keeps looking for new requests every few
// milliseconds for a while before it sleeps: while it is awake, starting a request costs the
// main loop no system call (waking a thread can cost it the CPU for the worker's whole turn).
constexpr int kAwakePollMs = 2;
constexpr auto kAwakeSpan = std::chrono::seconds(1);
constexpr int kAsleepPollMs = 60'000;

// One request on its way. Made on the main loop, carried through by the worker, handed back.
// Only the worker touches it between the hand-over and the hand-back.
struct Transfer {
  std::shared_ptr<WebRequestState> state;
  std::string url;
  WebRequestOptions options;
  WebClient::Completion onComplete;
  WebResponse response;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  bool overCap = false;
  bool loopbackOnly = false;
  char errorText[CURL_ERROR_SIZE] = {};

  ~Transfer() { Release(); }
  void Release() {
    if (easy) curl->curl_easy_cleanup(easy);
    if (headers) curl->curl_slist_free_all(headers);
    easy = nullptr;
    headers = nullptr;
  }
};

// The body comes in pieces. Returning less than was offered ends the transfer with
// CURLE_WRITE_ERROR, and overCap lets ResultOf tell this case from other write errors. With a cap
// of 10 and 8 bytes held, 2 more are kept, while 3 more would make 11 and stop it.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  size_t bytes = size * count;
  if (t.response.body.size() + bytes > t.options.maxBodyBytes) {
    t.overCap = true;
    return 0;  // aborts the transfer; a cut body must never pass for a whole one
  }
  t.response.body.append(data, bytes);
  return bytes;
}

// For a blank string first stops at end() and last at begin(), so the comparison gives an empty
// string instead of building one from a reversed range.
std::string Trim(std::string_view s) {
  auto notSpace = [](char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; };
  auto first = std::find_if(s.begin(), s.end(), notSpace);
  auto last = std::find_if(s.rbegin(), s.rend(), notSpace).base();
  return first < last ? std::string(first, last) : std::string();
}

// Gets one header line per call. Only the first colon splits, so "X-Peer: a:80" gives "X-Peer" and
// "a:80". The blank line that closes the headers has no colon and is skipped.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  size_t bytes = size * count;
  std::string_view line(data, bytes);
  if (line.starts_with("HTTP/")) {
    // A new response (after a redirect or an interim 100): only the last one counts.
    t.response.headers.clear();
    t.response.body.clear();
  } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
    t.response.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
  }
  return bytes;
}

bool IsLoopbackHost(std::string_view host) {
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]" || host == "::1";
}

// Checked on every connection, redirects included, before anything leaves the machine.
curl_socket_t OpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
  auto& t = *static_cast<Transfer*>(user);
  // Begin has checked only the host's name. A name can resolve to another address and a redirect
  // can lead to another host, so the resolved address is tested as well.
  if (t.loopbackOnly) {
    bool loopback = false;
    if (address->family == AF_INET) {
      auto* in = reinterpret_cast<sockaddr_in*>(&address->addr);
      loopback = (ntohl(in->sin_addr.s_addr) >> 24) == 127;
    } else if (address->family == AF_INET6) {
      auto* in6 = reinterpret_cast<sockaddr_in6*>(&address->addr);
      loopback = IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr);
    }
    // Other address families end up here too. libcurl reports the bad socket as a failed
    // connection, so a redirect stopped here reads as ConnectFailed, not NotAllowed.
    if (!loopback) return CURL_SOCKET_BAD;
  }
  return socket(address->family, address->socktype, address->protocol);
}

// The host of a URL, or empty when it does not parse.
std::string HostOf(const std::string& url) {
  std::string host;
  CURLU* u = curl->curl_url();
  char* part = nullptr;
  if (curl->curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl->curl_url_get(u, CURLUPART_HOST, &part, 0) == CURLUE_OK) {
    host = part;
  }
  curl->curl_free(part);
  curl->curl_url_cleanup(u);
  return host;
}

// An HTTP error status is no failure here: a 404 arrives as CURLE_OK, and WebResponse::ok() tells
// it apart. A body over the cap shows up in two ways: as CURLE_FILESIZE_EXCEEDED when the declared
// length is already too long, or as CURLE_WRITE_ERROR when OnBody stopped it.
WebResult ResultOf(CURLcode code, const Transfer& t) {
  switch (code) {
    case CURLE_OK:
      return WebResult::Ok;
    case CURLE_OPERATION_TIMEDOUT:
      return WebResult::Timeout;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return WebResult::ConnectFailed;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ISSUER_ERROR:
      return WebResult::BadCertificate;
    case CURLE_FILESIZE_EXCEEDED:
      return WebResult::TooLarge;
    case CURLE_WRITE_ERROR:
      return t.overCap ? WebResult::TooLarge : WebResult::Failed;
    case CURLE_PARTIAL_FILE:
      return WebResult::Truncated;
    case CURLE_TOO_MANY_REDIRECTS:
      return WebResult::TooManyRedirects;
    case CURLE_UNSUPPORTED_PROTOCOL:
      return WebResult::NotAllowed;
    default:
      return WebResult::Failed;
  }
}

class Worker {
 public:
  ~Worker() { CancelAll(); }

  // --- main loop --------------------------------------------------------------------------

  WebRequest Start(std::string url, WebRequestOptions options, WebClient::Completion done) {
    auto state = std::make_shared<WebRequestState>();
    auto t = std::make_unique<Transfer>();
    t->state = state;
    t->url = std::move(url);
    t->options = std::move(options);
    t->onComplete = std::move(done);
    // Copied now, so a later SetLoopbackOnly affects only requests started after it.
    t->loopbackOnly = loopbackOnly_;
    EnsureRunning();
    {
      std::lock_guard lock(mutex_);
      incoming_.push_back(std::move(t));
    }
    WakeIfAsleep();
    ++pending_;
    return WebRequest(std::move(state));
  }

  void Cancel(const std::shared_ptr<WebRequestState>& state) {
    if (!state || state->done.load(std::memory_order_relaxed)) return;
    MarkCancelled(*state);
    {
      std::lock_guard lock(mutex_);
      cancels_.push_back(state.get());
    }
    WakeIfAsleep();
  }

  void Deliver() {
    // With nothing ready this returns without taking the mutex. The count can lag behind the list
    // for a moment, which only puts a delivery off to a later call.
    if (finishedCount_.load(std::memory_order_acquire) == 0) return;
    // The two lists trade their storage back and forth, so delivering allocates nothing.
    std::vector<std::unique_ptr<Transfer>> finished = std::move(spare_);
    {
      std::lock_guard lock(mutex_);
      finished.swap(finished_);
      finishedCount_.store(0, std::memory_order_relaxed);
    }
    for (auto& t : finished) {
      WebRequestState& state = *t->state;
      // Cancelled before delivery, perhaps by an earlier completion in this same batch.
      // MarkCancelled has already filled in the state and lowered pending_.
      if (state.cancelled) continue;
      state.response = std::move(t->response);
      state.succeeded = state.response.result == WebResult::Ok;
      state.error = state.response.error;
      // Set after the fields it announces and before the completion runs, so a Cancel from inside
      // the completion finds a finished request and returns.
      state.done.store(true, std::memory_order_release);
      --pending_;
      if (!t->onComplete) continue;
      try {
        t->onComplete(state.response);
      } catch (const std::exception& e) {
        Log::Error(std::string("Web request completion failed: ") + e.what());
      }
    }
    finished.clear();
    spare_ = std::move(finished);
  }

  void CancelAll() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    Wake();
    thread_.join();
    if (multi_) curl->curl_multi_cleanup(multi_);
    multi_ = nullptr;
    // After the join every transfer is in one of the two lists.
    for (auto& t : incoming_) MarkCancelled(*t->state);
    for (auto& t : finished_) MarkCancelled(*t->state);
    incoming_.clear();
    finished_.clear();
    cancels_.clear();
    finishedCount_.store(0);
  }

  void SetLoopbackOnly(bool on) { loopbackOnly_ = on; }
  int pending() const { return pending_; }

 private:
  // The worker sets asleep_ under the mutex after finding nothing queued, so a request queued
  // after that check sees it set. A worker still loading the library looks at the queue next.
  void WakeIfAsleep() {
    if (asleep_.load()) Wake();
  }

  void Wake() {
    if (CURLM* multi = multi_.load()) curl->curl_multi_wakeup(multi);
    std::lock_guard lock(mutex_);  // so that a refusing worker cannot miss the notice
    noLibraryWake_.notify_one();
  }

  void EnsureRunning() {
    if (thread_.joinable()) return;
    stopping_ = false;
    thread_ = std::thread([this] { Loop(); });
  }

  void MarkCancelled(WebRequestState& state) {
    if (state.cancelled || state.done.load(std::memory_order_relaxed)) return;
    state.MarkCancelled();
    --pending_;
  }

  // --- worker -----------------------------------------------------------------------------

  void Loop() {
    // Transfers are background work: a waking worker must not take the CPU from the frame.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kWorkerNice);
    std::string error;
    if (!LoadCurl(error)) return RefuseAll(error);
    multi_ = curl->curl_multi_init();
    std::vector<std::unique_ptr<Transfer>> active;
    auto lastWork = std::chrono::steady_clock::now();
    for (;;) {
      std::deque<std::unique_ptr<Transfer>> incoming;
      std::vector<const WebRequestState*> cancels;
      {
        std::lock_guard lock(mutex_);
        if (stopping_) break;
        incoming.swap(incoming_);
        cancels.swap(cancels_);
      }
      for (auto& t : incoming) Begin(std::move(t), active);
      for (const WebRequestState* state : cancels) Abort(state, active);

      int running = 0;
      curl->curl_multi_perform(multi_, &running);
      int left = 0;
      while (CURLMsg* msg = curl->curl_multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = std::find_if(active.begin(), active.end(),
                               [msg](const auto& t) { return t->easy == msg->easy_handle; });
        if (it == active.end()) continue;
        std::unique_ptr<Transfer> t = std::move(*it);
        active.erase(it);
        Complete(*t, msg->data.result);
        HandBack(std::move(t));
      }
      auto now = std::chrono::steady_clock::now();
      if (!incoming.empty() || !cancels.empty() || !active.empty()) lastWork = now;
      int pollMs = kAwakePollMs;
      if (now - lastWork > kAwakeSpan) {
        std::lock_guard lock(mutex_);
        if (incoming_.empty() && cancels_.empty() && !stopping_) {
          asleep_.store(true);
          pollMs = kAsleepPollMs;
        }
      }
      curl->curl_multi_poll(multi_, nullptr, 0, pollMs, nullptr);
      asleep_.store(false);
    }
    for (auto& t : active) {
      curl->curl_multi_remove_handle(multi_, t->easy);
      t->Release();
      HandBack(std::move(t));
    }
  }

  // Without the library every request fails at once, saying why, until the worker is stopped.
  void RefuseAll(const std::string& error) {
    std::unique_lock lock(mutex_);
    asleep_.store(true);  // every request wakes it
    for (;;) {
      noLibraryWake_.wait(lock, [this] { return stopping_ || !incoming_.empty(); });
      if (stopping_) return;
      std::deque<std::unique_ptr<Transfer>> incoming;
      incoming.swap(incoming_);
      cancels_.clear();  // the main loop has ended them already
      lock.unlock();
      for (auto& t : incoming) {
        Fail(*t, WebResult::Failed, error);
        HandBack(std::move(t));
      }
      lock.lock();
    }
  }

  void Begin(std::unique_ptr<Transfer> t, std::vector<std::unique_ptr<Transfer>>& active) {
    if (t->loopbackOnly && !IsLoopbackHost(HostOf(t->url))) {
      Fail(*t, WebResult::NotAllowed, "only the loopback host may be reached here: " + t->url);
      HandBack(std::move(t));
      return;
    }
    t->easy = curl->curl_easy_init();
    if (!t->easy) {
      Fail(*t, WebResult::Failed, "could not make a transfer");
      HandBack(std::move(t));
      return;
    }
    Configure(*t);
    curl->curl_multi_add_handle(multi_, t->easy);
    active.push_back(std::move(t));
  }

  static void Configure(Transfer& t) {
    CURL* e = t.easy;
    const WebRequestOptions& o = t.options;
    const char* protocols = o.allowPlainHttp ? "http,https" : "https";
    curl->curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
    curl->curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl->curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl->curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, protocols);
    curl->curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    curl->curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl->curl_easy_setopt(e, CURLOPT_MAXREDIRS, o.maxRedirects);
    curl->curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, o.connectTimeoutMs);
    curl->curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, o.totalTimeoutMs);
    curl->curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBodyBytes));
    curl->curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl->curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!o.caFile.empty()) curl->curl_easy_setopt(e, CURLOPT_CAINFO, o.caFile.c_str());
    curl->curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl->curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl->curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl->curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl->curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, OpenSocket);
    curl->curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, &t);
    curl->curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
    for (const auto& [name, value] : o.headers) {
      t.headers = curl->curl_slist_append(t.headers, (name + ": " + value).c_str());
    }
    if (t.headers) curl->curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
  }

  void Abort(const WebRequestState* state, std::vector<std::unique_ptr<Transfer>>& active) {
    auto it = std::find_if(active.begin(), active.end(),
                           [state](const auto& t) { return t->state.get() == state; });
    if (it == active.end()) return;  // already finished; the main loop drops it
    curl->curl_multi_remove_handle(multi_, (*it)->easy);
    (*it)->Release();
    HandBack(std::move(*it));
    active.erase(it);
  }

  void Complete(Transfer& t, CURLcode code) {
    WebResponse& r = t.response;
    r.result = ResultOf(code, t);
    curl->curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
    if (r.result != WebResult::Ok) {
      r.body.clear();
      r.error = t.errorText[0] ? t.errorText : curl->curl_easy_strerror(code);
      if (r.result == WebResult::TooLarge) {
        r.error =
            "the body is over the cap of " + std::to_string(t.options.maxBodyBytes) + " bytes";
      }
    }
    curl->curl_multi_remove_handle(multi_, t.easy);
    t.Release();
  }

  static void Fail(Transfer& t, WebResult result, std::string error) {
    t.response.result = result;
    t.response.error = std::move(error);
  }

  void HandBack(std::unique_ptr<Transfer> t) {
    std::size_t count;
    {
      std::lock_guard lock(mutex_);
      finished_.push_back(std::move(t));
      // If Deliver empties the list before the store below, the count stays too high and costs one
      // later call a look at an empty list.
      count = finished_.size();
    }
    // Told after the unlock, so that the main loop does not find the mutex still held.
    finishedCount_.store(count, std::memory_order_release);
  }

  std::mutex mutex_;
  std::deque<std::unique_ptr<Transfer>> incoming_;
  std::vector<const WebRequestState*> cancels_;
  std::vector<std::unique_ptr<Transfer>> finished_;
  std::atomic<std::size_t> finishedCount_{0};
  std::atomic<bool> asleep_{false};
  bool stopping_ = false;
  std::condition_variable noLibraryWake_;
  std::thread thread_;
  std::atomic<CURLM*> multi_{nullptr};  // made by the worker once the library is loaded
  // Main loop only.
  std::vector<std::unique_ptr<Transfer>> spare_;
  int pending_ = 0;
  bool loopbackOnly_ = false;
};

Worker& TheWorker() {
  // The destructor joins the thread at exit; destroying a std::thread that is still joinable would
  // terminate the program.
  static Worker worker;
  return worker;
}

}  // namespace

WebRequest WebClient::Get(std::string url, WebRequestOptions options, Completion onComplete) {
  return TheWorker().Start(std::move(url), std::move(options), std::move(onComplete));
}

void WebClient::Cancel(const WebRequest& request) {
  TheWorker().Cancel(request.state());
}

void WebClient::RunCompletions() {
  TheWorker().Deliver();
}

void WebClient::CancelAll() {
  TheWorker().CancelAll();
}

void WebClient::SetLoopbackOnly(bool loopbackOnly) {
  TheWorker().SetLoopbackOnly(loopbackOnly);
}

bool WebClient::IsLoopbackUrl(const std::string& url) {
  // Parsed as the transfer will parse it, so the library is loaded here if no request has yet.
  std::string missing;  // the request itself then says so
  return LoadCurl(missing) && IsLoopbackHost(HostOf(url));
}

int WebClient::pendingCount() {
  return TheWorker().pending();
}

// Every runtime delivers the completions each frame and cancels what is left when it quits.
const bool kSteppedByTheRuntime =
    (Runtime::AddFrameHook({&WebClient::RunCompletions, &WebClient::CancelAll}), true);

}  // namespace engine
