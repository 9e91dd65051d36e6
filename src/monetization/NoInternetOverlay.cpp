/*
 * Runs an endless routine that asks the test pages, turns their answers into one connected flag
 * and sleeps until the next pass. The level initialisation event reads that flag and, when it is
 * false, raises the overlay and starts a second routine that waits for the flag to turn true. The
 * stored settings hold the console's overrides, which are read once at start and written by the
 * commands. Every restart of the monitor first cancels the pass in flight, because the answers
 * count into fields that the next pass resets.
 */
#include "monetization/NoInternetOverlay.h"

#include <algorithm>
#include <ostream>

#include "core/App.h"
#include "core/EventManager.h"
#include "core/Singleton.h"
#include "core/events/CoreEvents.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/TraceLine.h"
#include "engine/net/WebClient.h"
#include "engine/platform/CommandRegistry.h"
#include "engine/platform/StoredSettings.h"

namespace {
constexpr const char* kCommandNamespace = "connectivity";
// The console's overrides stay on the device until they are turned off.
constexpr const char* kRequiredKey = "Connectivity.RequiredLocally";
constexpr const char* kTestPageKey = "Connectivity.TestPage";
}  // namespace

void NoInternetOverlay::Reflect(engine::Fields<NoInternetOverlay>& f) {
  f.Add("websites", &NoInternetOverlay::websites);
}

void NoInternetOverlay::Awake() {
  Singleton::SetInstance(this, instance);
}

void NoInternetOverlay::Start() {
  // Counts as connected until the first pass ends, so a level that initialises before any answer
  // is not blocked.
  connected = true;
  if (engine::Transform* elements = transform().Find(OVERLAY_PATH)) {
    overlay = elements->gameObject().GetComponent<engine::OpacityGroup>();
  }
  if (engine::OpacityGroup* group = overlay.get()) {
    // Starts invisible and lets taps through; without the group the tests still run and only the
    // visual part is missing.
    group->alpha = 0;
    group->hitTest = false;
  } else {
    engine::Log::Error(std::string("The overlay \"") + OVERLAY_PATH + "\" was not found", this);
  }
  RegisterCommands();
  requiredLocally_ = engine::StoredSettings::GetInt(kRequiredKey, 0) != 0;
  if (std::string page = engine::StoredSettings::GetString(kTestPageKey); !page.empty()) {
    // A page stored by the console replaces the template's whole list, so it has to be read before
    // the monitor starts.
    websites = {page};
  }
  if (IsConnectionRequired()) StartMonitor();
}

void NoInternetOverlay::OnDestroy() {
  // The request callbacks hold a pointer to this object, so they are cancelled before it goes
  // away.
  StopTests();
  if (instance == this) instance = nullptr;
}

bool NoInternetOverlay::IsConnectionRequired() const {
  return requiredLocally_ || App::RequireInternetConnection();
}

bool NoInternetOverlay::CanStartGame() {
  const NoInternetOverlay* self = instance;
  // The conditions are tried from left to right, and any one of them lets the game start. Offline
  // but with the overlay not raised still returns true, since the block begins only with a level's
  // initialisation.
  return !self || !self->IsConnectionRequired() || self->connected || !self->blocking_;
}

void NoInternetOverlay::StartMonitor() {
  // The console can restart the monitor many times; the flag keeps the level listener registered
  // once, so one event does not raise the overlay twice.
  if (!listening_ && EventManager::instance) {
    EventManager::instance->AddListener<Events::Core::Init>(this, [this] { OnInit(); });
    listening_ = true;
  }
  // The old routine and its requests end before the new one starts, otherwise two passes would
  // count into the same fields.
  StopRoutine(monitor_);
  StopTests();
  monitor_ = StartRoutine(Monitor());
}

void NoInternetOverlay::StopTests() {
  // A cancelled request never calls back, so no answer can reach a pass that is over.
  for (const engine::WebRequest& test : tests_) engine::WebClient::Cancel(test);
  tests_.clear();
}

engine::Routine NoInternetOverlay::Monitor() {
  for (;;) {
    // The counters belong to the current pass and keep its result until the next one begins, which
    // is what the status command prints.
    resultCount = successCount = failCount = 0;
    engine::WebRequestOptions options;
    options.connectTimeoutMs = TEST_CONNECT_TIMEOUT_MS;
    options.totalTimeoutMs = TEST_TOTAL_TIMEOUT_MS;
    options.maxBodyBytes = TEST_BODY_CAP;
    options.answerOnly = true;  // public test pages do not let a browser page read them
    for (const std::string& page : websites) {
      // A page on this machine may be plain http: nothing of it leaves the device.
      options.allowPlainHttp = engine::WebClient::IsLoopbackUrl(page);
      tests_.push_back(
          engine::WebClient::Get(page, options, [this](const engine::WebResponse& response) {
            // Any status below 400 proves that a server was reached: 200 and 302 count as
            // answered, 404 and a timeout as failed.
            bool answered = response.result == engine::WebResult::Ok && response.status < 400;
            ++(answered ? successCount : failCount);
            ++resultCount;
          }));
    }
    // Without test pages the pass counts as answered well.
    if (websites.empty()) successCount = 1;
    const int pages = static_cast<int>(websites.size());
    // With three pages, one good answer ends the pass at once, while three failures are needed to
    // end it as disconnected. The page count is taken before the wait, so the condition compares
    // against the requests this pass sent.
    auto passOver = [this, pages] { return successCount > 0 || resultCount >= pages; };
    co_await engine::WaitUntil{passOver};
    connected = successCount > 0;
    // Cancels the pages still unanswered after the first success, so a late answer cannot count
    // into the next pass.
    StopTests();
    // A lost connection is tested again after 1 second, so the overlay lifts soon after it
    // returns; a working one is left alone for 20 seconds.
    co_await engine::WaitForSecondsRealtime{connected ? CONNECTED_MONITOR_INTERVAL
                                                      : DISCONNECTED_RETRY_INTERVAL};
  }
}

void NoInternetOverlay::OnInit() {
  if (!IsConnectionRequired() || connected) return;
  ShowOverlay();
  StartRoutine(HideWhenConnected());
}

engine::Routine NoInternetOverlay::HideWhenConnected() {
  co_await engine::WaitUntil{[this] { return connected; }};
  HideOverlay();
}

void NoInternetOverlay::ShowOverlay() {
  blocking_ = true;
  // Taps are blocked at once, before the fade has made the overlay visible.
  if (engine::OpacityGroup* group = overlay.get()) group->hitTest = true;
  Trace("show");
  // Ends a fade still running the other way; two at once would pull the alpha in opposite
  // directions.
  StopRoutine(fade_);
  fade_ = StartRoutine(Fade(1));
}

void NoInternetOverlay::HideOverlay() {
  blocking_ = false;
  if (engine::OpacityGroup* group = overlay.get()) group->hitTest = false;
  Trace("hide");
  StopRoutine(fade_);
  fade_ = StartRoutine(Fade(0));
}

engine::Routine NoInternetOverlay::Fade(float target) {
  // Linear on unscaled time: the overlay also fades while the game is paused.
  for (;;) {
    // Looked up again on every frame, since the overlay may be destroyed while the fade waits.
    engine::OpacityGroup* group = overlay.get();
    if (!group) co_return;
    // The share of the full range this frame covers: 0.05 seconds gives 0.05 / 0.25 = 0.2, so a
    // full fade takes five such frames.
    const float step = engine::Time::unscaledDeltaTime() / FADE_DURATION;
    // Clamping to the target makes the last step land exactly on it, which the equality test below
    // relies on to end the routine.
    group->alpha = group->alpha < target ? std::min(target, group->alpha + step)
                                         : std::max(target, group->alpha - step);
    if (group->alpha == target) co_return;
    co_await engine::NextFrame{};
  }
}

void NoInternetOverlay::SetRequiredLocally(bool required) {
  requiredLocally_ = required;
  engine::StoredSettings::SetInt(kRequiredKey, required ? 1 : 0);
  engine::StoredSettings::Save();
  // Asks the combined requirement, so switching the console's override off keeps the monitor
  // running when the app configuration demands a connection.
  if (IsConnectionRequired()) {
    StartMonitor();
    return;
  }
  StopRoutine(monitor_);
  StopTests();
  // With no monitor left to update it, the flag must be set here; it also releases a routine still
  // waiting to hide the overlay.
  connected = true;
  if (blocking_) HideOverlay();
}

void NoInternetOverlay::RegisterCommands() {
  using engine::CommandRegistry;
  CommandRegistry::Add(
      "require", "Requires an internet connection on this device (or not) and tests it now",
      [this](bool required) {
        SetRequiredLocally(required);
        return std::string(IsConnectionRequired() ? "connection required"
                                                  : "connection not required");
      },
      kCommandNamespace, this);
  CommandRegistry::Add(
      "testpage", "Tests the connection against this page only, on this device",
      [this](std::string page) {
        websites = {page};
        engine::StoredSettings::SetString(kTestPageKey, page);
        engine::StoredSettings::Save();
        // The restart makes the new page count at once; without a requirement it is only stored
        // for later.
        if (IsConnectionRequired()) StartMonitor();
        return "test page " + page;
      },
      kCommandNamespace, this);
  CommandRegistry::Add(
      "status", "Shows the last test pass",
      [this] {
        return std::string(connected ? "connected" : "not connected") + ", " +
               std::to_string(successCount) + " of " + std::to_string(resultCount) +
               " test pages answered" + (blocking_ ? ", overlay blocking" : "");
      },
      kCommandNamespace, this);
}

void NoInternetOverlay::Trace(const char* what) {
  if (std::ostream* trace = EventManager::trace()) {
    engine::TraceLine(*trace) << "ui " << what << " NoInternetOverlay";
  }
}

ENGINE_REGISTER_COMPONENT(NoInternetOverlay)
