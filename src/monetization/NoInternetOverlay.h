#pragma once
// Keeps testing whether the internet can be reached, when the app configuration requires it,
// and at a level's initialisation without a connection covers the screen with a blocking
// overlay that fades out by itself once a test pass finds the connection back. The UI manager
// asks CanStartGame before a tap may start a level.
//
// The test pages are the `websites` field of the overlay's template; a pass asks all of them at
// once and one good answer is enough.
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/net/WebRequest.h"
#include "engine/ui/OpacityGroup.h"

class NoInternetOverlay : public engine::Component {
  ENGINE_COMPONENT(NoInternetOverlay)
 public:
  static constexpr float DISCONNECTED_RETRY_INTERVAL = 1.0f;
  static constexpr float CONNECTED_MONITOR_INTERVAL = 20.0f;
  static constexpr float FADE_DURATION = 0.25f;
  // A test page that has not answered by then counts as failed.
  static constexpr long TEST_CONNECT_TIMEOUT_MS = 5'000;
  static constexpr long TEST_TOTAL_TIMEOUT_MS = 10'000;
  static constexpr std::size_t TEST_BODY_CAP = 1u << 20;
  static constexpr const char* OVERLAY_PATH = "NoInternetCanvas/Elements";

  static inline ManagerInstance<NoInternetOverlay> instance;

  std::vector<std::string> websites;
  bool connected = true;
  int resultCount = 0;
  int successCount = 0;
  int failCount = 0;
  engine::Ref<engine::OpacityGroup> overlay;

  static void Reflect(engine::Fields<NoInternetOverlay>& f);
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // False only while a connection is required, the last pass found none and the overlay blocks.
  static bool CanStartGame();
  void ShowOverlay();
  void HideOverlay();
  bool IsBlocking() const { return blocking_; }
  // Whether this object tests the connection: the app configuration's requirement, or the
  // developer console's.
  bool IsConnectionRequired() const;
  // The console's override of the requirement, for trying the overlay on a development build.
  void SetRequiredLocally(bool required);

 private:
  engine::Routine Monitor();
  engine::Routine HideWhenConnected();
  engine::Routine Fade(float target);
  void StartMonitor();
  void StopTests();
  void OnInit();
  void RegisterCommands();
  static void Trace(const char* what);

  std::vector<engine::WebRequest> tests_;
  engine::RoutineHandle monitor_;
  engine::RoutineHandle fade_;
  bool blocking_ = false;
  bool requiredLocally_ = false;
  bool listening_ = false;
};
