/*
 * Tests the web client against two local servers, one plain and one TLS, which are started once
 * for the suite and serve the same pages. Transfers run on a worker, but a result is handed over
 * only when the main loop collects it, so most tests go through Fetch, which pumps completions
 * until the request is done. Several pages misbehave in a set way, being slow, cut short, too big
 * or endlessly redirected, to bring out one kind of failure each. Requests still open at the end
 * of a test are cancelled in TearDown.
 */
#include "engine/net/WebClient.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "common/ProcessMaps.h"
#include "common/RuntimeFixture.h"
#include "engine/core/Routine.h"
#include "engine/net/LocalWebServer.h"

using namespace engine;
using testing_support::LocalWebServer;
using testing_support::WaitForRequest;

namespace {

// Handlers that hold a connection open end early once the test is over.
std::atomic<bool> g_stopSlow{false};

// Sleeps in slices of 5 ms instead of once for the whole span, so a handler notices g_stopSlow
// soon after it is set.
void HoldFor(std::chrono::milliseconds span) {
  auto until = std::chrono::steady_clock::now() + span;
  while (!g_stopSlow && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Puts one set of pages on whichever server is passed, so the same paths work over http and TLS.
void AddPages(httplib::Server& http) {
  http.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
    // Sends the caller's X-Token back, which lets a test prove that its own request header reached
    // the server.
    res.set_header("X-Echo", req.get_header_value("X-Token"));
    res.set_content("hello", "text/plain");
  });
  http.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("no such page", "text/plain");
  });
  http.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    // Longer than the 300 ms limit of the slow server case but shorter than the 5 s of
    // PlainOptions, so it times out only where a test tightens the limit.
    HoldFor(std::chrono::seconds(3));
    res.set_content("late", "text/plain");
  });
  http.Get("/truncated", [](const httplib::Request&, httplib::Response& res) {
    // Declares 1000 bytes, sends 500 and hangs up.
    res.set_content_provider(1000, "text/plain", [](size_t, size_t, httplib::DataSink& sink) {
      sink.write(std::string(500, 'x').data(), 500);
      // Returning false makes httplib give up the transfer, so the other 500 bytes never come.
      return false;
    });
  });
  http.Get("/big", [](const httplib::Request&, httplib::Response& res) {
    // Sent with its length declared, so the client can tell from the headers that the body is over
    // a cap.
    res.set_content(std::string(5000, 'b'), "text/plain");
  });
  http.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
    // No declared length: only counting the bytes can catch it.
    res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
      // The offset counts the bytes sent so far: ten chunks of 500 go out at offsets 0 to 4500,
      // and at 5000 the body is ended properly.
      if (offset >= 5000) {
        sink.done();
        return true;
      }
      sink.write(std::string(500, 'c').data(), 500);
      return true;
    });
  });
  // Redirects to itself, so only the client's own limit can end it.
  http.Get("/loop",
           [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
  // Each hop lowers the number by one: /hop/2 leads to /hop/1 and then to /hop/0, which answers.
  // The number in the path is therefore the number of redirects followed.
  http.Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
    int left = std::stoi(req.matches[1]);
    if (left == 0) {
      res.set_content("arrived", "text/plain");
    } else {
      res.set_redirect("/hop/" + std::to_string(left - 1));
    }
  });
}

class WebClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Needed when the suite runs again in the same process, as with --gtest_repeat: the teardown
    // leaves the flag true, and /slow would then answer at once.
    g_stopSlow = false;
    plain = new LocalWebServer(false);
    AddPages(plain->http);
    plain->Start();
    tls = new LocalWebServer(true);
    AddPages(tls->http);
    tls->Start();
  }
  static void TearDownTestSuite() {
    // Has to come before the deletes. Each destructor stops its server and joins its thread, which
    // could otherwise be kept waiting by a handler still in HoldFor.
    g_stopSlow = true;
    delete plain;
    delete tls;
  }
  // Completions hold references to a test's local variables. One left over could otherwise be run
  // by the next test's pump, after those variables are gone.
  void TearDown() override { WebClient::CancelAll(); }

  // Pumps until the request is done. If it never is, the expectation fails with the address and an
  // empty response is returned, so an unfinished request is not read.
  static WebResponse Fetch(const std::string& url, const WebRequestOptions& options) {
    WebRequest r = WebClient::Get(url, options);
    EXPECT_TRUE(WaitForRequest(r)) << url;
    return r.done() ? r.response() : WebResponse{};
  }

  static LocalWebServer* plain;
  static LocalWebServer* tls;
  testing_support::LogCapture log;
};
LocalWebServer* WebClientTest::plain = nullptr;
LocalWebServer* WebClientTest::tls = nullptr;

// Before any test runs: nothing links libcurl, which most runs never use.
const bool curlMappedAtStart = testing_support::LibraryMapped("libcurl");

// The start-up state was recorded while the program's globals were being set up, so the first
// check does not depend on which tests ran earlier.
TEST_F(WebClientTest, LibcurlIsLoadedByTheFirstRequestNotAtStartUp) {
  EXPECT_FALSE(curlMappedAtStart);
  EXPECT_TRUE(WebClient::IsLoopbackUrl(plain->Url("/hello")));
  EXPECT_EQ(Fetch(plain->Url("/hello"), LocalWebServer::PlainOptions()).body, "hello");
  EXPECT_TRUE(testing_support::LibraryMapped("libcurl"));
}

TEST_F(WebClientTest, GetsStatusHeadersAndBodyDeliveredOnTheMainLoopOnly) {
  WebRequestOptions options = LocalWebServer::PlainOptions();
  options.headers = {{"X-Token", "abc"}};
  int calls = 0;
  WebResponse seen;
  WebRequest r = WebClient::Get(plain->Url("/hello"), options, [&](const WebResponse& res) {
    ++calls;
    seen = res;
  });
  // The transfer finishes on the worker; nothing arrives until the main loop collects it.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // Even if the transfer is long over, done() has to stay false: a request counts as done only
  // when its result is delivered.
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(r.done());
  ASSERT_TRUE(WaitForRequest(r));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(seen.ok());
  EXPECT_EQ(seen.status, 200);
  EXPECT_EQ(seen.body, "hello");
  // The server sent X-Echo. Header names ignore case, so the lower-case spelling must find it.
  EXPECT_EQ(seen.Header("x-echo"), "abc");
  EXPECT_EQ(seen.Header("Content-Type"), "text/plain");
  EXPECT_EQ(WebClient::pendingCount(), 0);
}

// The result tells whether the exchange itself worked and the status what the server said. A 404
// that arrives whole is therefore Ok as a result, while ok() is false.
TEST_F(WebClientTest, AnErrorStatusIsAResponseButNotOk) {
  WebResponse res = Fetch(plain->Url("/missing"), LocalWebServer::PlainOptions());
  EXPECT_EQ(res.result, WebResult::Ok);
  EXPECT_EQ(res.status, 404);
  EXPECT_FALSE(res.ok());
}

// One way for a request to fail. As tune is a plain function pointer, the lambdas in the table
// below cannot capture anything.
struct FailureCase {
  const char* name;
  std::string path;  // on the plain server; empty: a closed port
  WebResult expected;
  void (*tune)(WebRequestOptions&) = nullptr;
};

// Whatever the cause, the body must come back empty and the error text filled in, even where bytes
// had already arrived, as with the 500 of /truncated. A caller can then not mistake part of a body
// for all of it.
TEST_F(WebClientTest, FailuresAreReportedAndNeverPassForAWholeBody) {
  const FailureCase cases[] = {
      {"slow server", "/slow", WebResult::Timeout,
       [](WebRequestOptions& o) { o.totalTimeoutMs = 300; }},
      {"truncated body", "/truncated", WebResult::Truncated},
      {"declared body over the cap", "/big", WebResult::TooLarge,
       [](WebRequestOptions& o) { o.maxBodyBytes = 1000; }},
      {"undeclared body over the cap", "/big-chunked", WebResult::TooLarge,
       [](WebRequestOptions& o) { o.maxBodyBytes = 1000; }},
      {"redirect loop", "/loop", WebResult::TooManyRedirects},
      {"six redirects", "/hop/6", WebResult::TooManyRedirects},
      {"refused connection", "", WebResult::ConnectFailed},
      {"plain http not allowed", "/hello", WebResult::NotAllowed,
       [](WebRequestOptions& o) { o.allowPlainHttp = false; }},
  };
  for (const FailureCase& c : cases) {
    // Built anew for each case, so one case's tuning does not carry over to the next.
    WebRequestOptions options = LocalWebServer::PlainOptions();
    if (c.tune) c.tune(options);
    std::string url = c.path.empty()
                          ? "http://127.0.0.1:" + std::to_string(LocalWebServer::ClosedPort()) + "/"
                          : plain->Url(c.path);
    WebResponse res = Fetch(url, options);
    // Compared as text, so that a failure prints the names of the two results.
    EXPECT_EQ(ToString(res.result), std::string(ToString(c.expected)))
        << c.name << ": " << res.error;
    EXPECT_TRUE(res.body.empty()) << c.name;
    EXPECT_FALSE(res.error.empty()) << c.name;
  }
}

// The allowed side of the limit: /hop/5 needs exactly five redirects to reach /hop/0, while /hop/6
// in the table above needs one more and is refused.
TEST_F(WebClientTest, FollowsUpToFiveRedirects) {
  WebResponse res = Fetch(plain->Url("/hop/5"), LocalWebServer::PlainOptions());
  EXPECT_TRUE(res.ok()) << res.error;
  EXPECT_EQ(res.body, "arrived");
}

TEST_F(WebClientTest, TlsIsVerifiedAgainstTheTrustedAuthorityAndTheName) {
  // Without the certificates every check below would fail for a reason of its own, so the test
  // stops here and names the cause.
  ASSERT_TRUE(testing_support::TestCertificates::Get().made) << "openssl could not make the CA";
  WebResponse trusted = Fetch(tls->Url("/hello"), LocalWebServer::TlsOptions());
  EXPECT_TRUE(trusted.ok()) << trusted.error;
  EXPECT_EQ(trusted.body, "hello");

  // The system's store does not know the test authority.
  WebRequestOptions system = LocalWebServer::TlsOptions();
  system.caFile.clear();
  EXPECT_EQ(Fetch(tls->Url("/hello"), system).result, WebResult::BadCertificate);

  // The certificate names 127.0.0.1, not localhost.
  std::string byName = "https://localhost:" + std::to_string(tls->port()) + "/hello";
  // The test authority is trusted in this request, so the name alone is what gets the certificate
  // refused.
  EXPECT_EQ(Fetch(byName, LocalWebServer::TlsOptions()).result, WebResult::BadCertificate);
}

// Cancelling takes effect within the call: the request is done and its result is Cancelled before
// anything is pumped.
TEST_F(WebClientTest, ACancelledRequestIsDoneAtOnceAndItsCompletionNeverRuns) {
  bool called = false;
  WebRequest r = WebClient::Get(plain->Url("/slow"), LocalWebServer::PlainOptions(),
                                [&](const WebResponse&) { called = true; });
  WebClient::Cancel(r);
  EXPECT_TRUE(r.done());
  EXPECT_EQ(r.response().result, WebResult::Cancelled);
  // Pumps for at least 100 ms, 50 rounds of 2 ms, so that a completion queued by the cancelling
  // itself would get its chance to run.
  for (int i = 0; i < 50; ++i) {
    WebClient::RunCompletions();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_FALSE(called);
  EXPECT_EQ(WebClient::pendingCount(), 0);
}

TEST_F(WebClientTest, CancelAllEndsHungRequestsWithoutWaitingForThem) {
  WebRequest a = WebClient::Get(plain->Url("/slow"), LocalWebServer::PlainOptions());
  WebRequest b = WebClient::Get(plain->Url("/slow"), LocalWebServer::PlainOptions());
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  auto start = std::chrono::steady_clock::now();
  WebClient::CancelAll();
  // Each page holds its connection for 3 s, so returning in under 1 s shows that the call did not
  // wait for the answers.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(a.response().result, WebResult::Cancelled);
  EXPECT_EQ(b.response().result, WebResult::Cancelled);
  // The client works again afterwards.
  EXPECT_TRUE(Fetch(plain->Url("/hello"), LocalWebServer::PlainOptions()).ok());
}

TEST_F(WebClientTest, LoopbackOnlyRefusesOtherHostsWithoutResolvingThem) {
  WebClient::SetLoopbackOnly(true);
  // Names under .invalid are reserved and never resolve. Getting NotAllowed instead of a
  // connection failure shows that the host was refused before any lookup.
  WebResponse outside = Fetch("https://example.invalid/page", {});
  WebResponse local = Fetch(plain->Url("/hello"), LocalWebServer::PlainOptions());
  // Switched back before the checks, because the setting belongs to the whole client and would
  // otherwise affect later tests.
  WebClient::SetLoopbackOnly(false);
  EXPECT_EQ(outside.result, WebResult::NotAllowed);
  EXPECT_TRUE(local.ok());
}

// An exception must not leave the pump: it is caught and logged, the request that caused it still
// becomes done, and the next completion is delivered.
TEST_F(WebClientTest, AThrowingCompletionIsLoggedAndTheNextOneStillRuns) {
  bool second = false;
  WebRequest a = WebClient::Get(plain->Url("/hello"), LocalWebServer::PlainOptions(),
                                [](const WebResponse&) { throw std::runtime_error("boom"); });
  WebRequest b = WebClient::Get(plain->Url("/hello"), LocalWebServer::PlainOptions(),
                                [&](const WebResponse&) { second = true; });
  ASSERT_TRUE(WaitForRequest(a));
  ASSERT_TRUE(WaitForRequest(b));
  EXPECT_TRUE(second);
  EXPECT_TRUE(log.Contains("Web request completion failed: boom"));
}

class Fetcher : public Component {
  ENGINE_COMPONENT(Fetcher)
 public:
  std::string body;
  // The address is taken by value because the routine outlives the call that starts it. A
  // reference to the caller's temporary string would dangle after the first suspension.
  Routine Run(std::string url) {
    WebRequest r = WebClient::Get(url, LocalWebServer::PlainOptions());
    co_await r.job();
    body = r.response().body;
  }
};

// Nothing here calls RunCompletions directly: stepping frames has to deliver the response and
// resume the routine by itself.
TEST_F(WebClientTest, ARoutineAwaitsARequestThroughTheFrameLoop) {
  auto runtime = std::make_unique<Runtime>();
  auto* fetcher = GameObject::Create("Fetcher")->AddComponent<Fetcher>();
  fetcher->StartRoutine(fetcher->Run(plain->Url("/hello")));
  // Gives up after 2000 frames, which is at least 2 s of real time. The sleep matters because a
  // frame advances only game time, while the worker and the server need real time to answer.
  for (int i = 0; i < 2000 && fetcher->body.empty(); ++i) {
    runtime->StepFrames(1, 1.0f / 60.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(fetcher->body, "hello");
}

}  // namespace
