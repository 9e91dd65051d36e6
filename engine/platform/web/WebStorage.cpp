#include "engine/platform/web/WebStorage.h"

#include <emscripten.h>

#include <utility>
#include <vector>

namespace engine::web {
namespace {

using Done = std::function<void(const std::string&)>;

struct Flushes {
  bool running = false;
  std::vector<Done> current;  // of the running flush
  std::vector<Done> next;     // asked for while it runs
  bool nextAsked = false;
};

Flushes& State() {
  static Flushes flushes;
  return flushes;
}

// The store itself is page script (game_store.js): it knows IndexedDB's events.
EM_JS(void, StartStoreFlush, (), { Module.gameStore.flush(); });

void Start() {
  Flushes& s = State();
  s.running = true;
  s.current = std::move(s.next);
  s.next.clear();
  s.nextAsked = false;
  StartStoreFlush();
}

}  // namespace

void FlushStorage(Done done) {
  Flushes& s = State();
  if (done) s.next.push_back(std::move(done));
  s.nextAsked = true;
  if (!s.running) Start();
}

}  // namespace engine::web

// Called by the page's store when a flush has ended; error is empty when it committed.
extern "C" EMSCRIPTEN_KEEPALIVE void game_store_flushed(const char* error) {
  using namespace engine::web;
  Flushes& s = State();
  std::vector<Done> done = std::move(s.current);
  s.current.clear();
  s.running = false;
  if (s.nextAsked) Start();
  const std::string reason = error ? error : "";
  for (Done& d : done) d(reason);
}
