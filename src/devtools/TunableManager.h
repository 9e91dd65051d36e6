#pragma once
// The tunables panel: labelled sliders that change live values while the game runs. Rows are
// plain entries (the overlay draws them), so index 0 is a row like any other: removing it
// removes only that row. The settings can be shared as text, or exported as the JSON document
// a remote configuration serves (name to value text), so a tuning session's result can be
// handed to the server as it stands.
//
//   int row = TunableManager::instance->AddTunable("Leader speed", [](float v) { speed = v; },
//                                                  speed, 0, 10);
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "devtools/Tunable.h"
#include "engine/core/Component.h"

class TunableManager : public engine::Component {
  ENGINE_COMPONENT(TunableManager)
 public:
  static constexpr const char* PRODUCT_NAME = "Stickman Army";
  static constexpr const char* EXPORT_FILE_NAME = "Tunables.json";

  static inline ManagerInstance<TunableManager> instance;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  int AddTunable(const std::string& name, Tunable::Setter setter, float value, float min,
                 float max);
  // An index outside the list is ignored; later rows move down by one.
  void RemoveTunable(int index);
  // Hands the share text to the share sheet (the platform's; the log on the desktop).
  void OnShareClicked() const;
  std::string GetShareText() const;
  // {"name": "0.50", ...}: the remote configuration's form, values as the sliders show them.
  std::string ExportRemoteConfig() const;
  // Writes the export into the data folder (asynchronously); the path it goes to.
  std::string SaveRemoteConfig() const;

  std::vector<Tunable>& tunables() { return tunables_; }
  const std::vector<Tunable>& tunables() const { return tunables_; }
  bool panelVisible = false;

 private:
  std::vector<Tunable> tunables_;
};
