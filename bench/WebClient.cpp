// The main loop's share of a web request: starting it (WebClient::Get) and the RunCompletions
// call that delivers its completion. The transfer itself runs on the client's worker against a
// local server on 127.0.0.1 and is not counted; the items are requests.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/net/WebClient.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

struct LocalServer {
  httplib::Server http;
  std::thread thread;
  int port = 0;
  LocalServer() {
    http.Get("/config.json", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"ad_max": "0", "levels": [1, 2, 3]})", "application/json");
    });
    port = http.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { http.listen_after_bind(); });
    while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LocalServer() {
    http.stop();
    thread.join();
  }
};

void BM_RequestMainLoopCost(benchmark::State& state) {
  LocalServer server;
  const std::string url = "http://127.0.0.1:" + std::to_string(server.port) + "/config.json";
  WebRequestOptions options;
  options.allowPlainHttp = true;
  std::size_t bytes = 0;
  double startSeconds = 0, deliverSeconds = 0;
  for (auto _ : state) {
    bool delivered = false;
    auto start = Clock::now();
    WebRequest request = WebClient::Get(url, options, [&](const WebResponse& response) {
      bytes += response.body.size();
      delivered = true;
    });
    Clock::duration mainLoop = Clock::now() - start;
    startSeconds += std::chrono::duration<double>(mainLoop).count();
    // Frames go by while the worker fetches; only the frame that delivers is counted.
    while (!delivered) {
      std::this_thread::yield();
      auto frame = Clock::now();
      WebClient::RunCompletions();
      if (!delivered) continue;
      Clock::duration delivery = Clock::now() - frame;
      deliverSeconds += std::chrono::duration<double>(delivery).count();
      mainLoop += delivery;
    }
    state.SetIterationTime(std::chrono::duration<double>(mainLoop).count());
  }
  WebClient::CancelAll();
  state.SetItemsProcessed(state.iterations());
  const double n = static_cast<double>(state.iterations());
  state.counters["startUs"] = startSeconds / n * 1e6;
  state.counters["deliverUs"] = deliverSeconds / n * 1e6;
  state.counters["bodyBytes"] =
      static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
// A fixed count: each request also waits for its transfer, which the manual time leaves out.
BENCHMARK(BM_RequestMainLoopCost)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

// What every frame pays while nothing has finished.
void BM_RunCompletionsWithNothingFinished(benchmark::State& state) {
  for (auto _ : state) WebClient::RunCompletions();
}
BENCHMARK(BM_RunCompletionsWithNothingFinished);

}  // namespace

BENCHMARK_MAIN();
