/*
 * Holds the tunable rows in one vector and turns them into share text or a JSON document. The
 * console commands and the F2 key reach the same methods and the same `panelVisible` flag. Both
 * outputs read each row's current formatted text, so they show rounded values, not the raw floats.
 */
#include "devtools/TunableManager.h"

#include <nlohmann/json.hpp>

#include "core/App.h"
#include "devtools/DebugShortcuts.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/platform/CommandRegistry.h"
#include "engine/platform/DataFolders.h"
#include "engine/platform/FileIo.h"

ENGINE_REGISTER_COMPONENT(TunableManager)

void TunableManager::Awake() {
  Singleton::SetInstance(this, instance);
  engine::CommandRegistry::Add(
      "export", "Prints the tunables as a remote configuration document",
      [this] { return ExportRemoteConfig(); }, "tunables", this);
  engine::CommandRegistry::Add(
      "share", "Prints the tunables' share text", [this] { return GetShareText(); }, "tunables",
      this);
  engine::CommandRegistry::Add(
      "show", "Shows or hides the tunables panel", [this] { panelVisible = !panelVisible; },
      "tunables", this);
}

void TunableManager::Start() {
  DebugShortcuts::Add(engine::Key::F2, "Toggle tunables", [this] { panelVisible = !panelVisible; });
}

void TunableManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

int TunableManager::AddTunable(const std::string& name, Tunable::Setter setter, float value,
                               float min, float max) {
  // Growing the vector can move the rows, so callers keep the returned index rather than a
  // pointer. That index holds until an earlier row is removed.
  tunables_.emplace_back().SetVariable(name, std::move(setter), value, min, max);
  return static_cast<int>(tunables_.size()) - 1;
}

void TunableManager::RemoveTunable(int index) {
  if (index < 0 || index >= static_cast<int>(tunables_.size())) return;
  tunables_.erase(tunables_.begin() + index);
}

std::string TunableManager::GetShareText() const {
  std::string text = std::string(PRODUCT_NAME) + " v" + App::GetVersion() + ":\n";
  for (std::size_t i = 0; i < tunables_.size(); ++i) {
    // The break goes between rows, so the text has none after the last row.
    if (i > 0) text += "\n";
    text += "    " + tunables_[i].GetSharableText();
  }
  return text;
}

void TunableManager::OnShareClicked() const {
  engine::Log::Info(GetShareText());
}

std::string TunableManager::ExportRemoteConfig() const {
  nlohmann::json document = nlohmann::json::object();
  // Rows are keyed by name: of two rows with the same name, the later one's value stays. Values
  // are strings, so 0.5 is exported as "0.50".
  for (const Tunable& t : tunables_) document[t.name()] = t.valueText();
  return document.dump(2);
}

std::string TunableManager::SaveRemoteConfig() const {
  const std::string path = engine::DataFolders::persistent() + "/" + EXPORT_FILE_NAME;
  const std::string text = ExportRemoteConfig();
  // The bytes are copied into a vector of their own because the write can outlast `text`. The path
  // is returned without waiting for it.
  engine::FileIo::WriteAtomicAsync(path, std::vector<std::uint8_t>(text.begin(), text.end()));
  engine::Log::Info("Tunables written to " + path);
  return path;
}
