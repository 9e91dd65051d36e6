// The shipped assets against what the code expects of them: every component type they name is
// registered, and every part and tag the code looks for is there. A rename in an asset that the
// code would silently go without fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/App.h"
#include "core/ChildPaths.h"
#include "core/EventManager.h"
#include "core/events/CoreEvents.h"
#include "core/events/ProgressionEvents.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/platform/CommandRegistry.h"
#include "engine/platform/StoredSettings.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiRoot.h"
#include "game/GameplayTypes.h"
#include "nlohmann/json.hpp"
#include "src/persistence/SaveFolderFixture.h"
#include "ui/framework/UiElement.h"
#include "ui/framework/UiManagerBase.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Every JSON asset with its path below the assets folder.
std::vector<std::pair<std::string, json>> ShippedJson() {
  std::vector<std::pair<std::string, json>> assets;
  for (const auto& entry : fs::recursive_directory_iterator(GAME_ASSETS_DIR)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    assets.emplace_back(fs::relative(entry.path(), GAME_ASSETS_DIR).string(), json::parse(in));
  }
  return assets;
}

// Calls visit on every object node of a document, the document too.
template <class Visit>
void ForEachObject(const json& node, Visit visit) {
  if (node.is_object()) visit(node);
  if (node.is_structured()) {
    for (const json& child : node) ForEachObject(child, visit);
  }
}

TEST(ShippedAssets, EveryComponentTypeTheyNameIsRegistered) {
  std::vector<std::string> unknown;
  for (const auto& [file, asset] : ShippedJson()) {
    ForEachObject(asset, [&](const json& node) {
      if (!node.contains("components") || !node["components"].is_array()) return;
      for (const json& component : node["components"]) {
        const std::string type = component.value("type", "");
        const engine::TypeInfo* info = engine::TypeRegistry::Find(type);
        if (!info || !info->isComponent) unknown.push_back(file + ": " + type);
      }
    });
  }
  EXPECT_EQ(unknown, std::vector<std::string>{});
}

// The shipped start-up scene played through: every screen shown, every level loaded, started,
// won and failed, each with a few frames to look for its parts.
class ShippedAssetsPlayTest : public testing_support::SaveFolderTest {
 protected:
  ShippedAssetsPlayTest() {
    engine::StoredSettings::Open(folder + "/" + engine::StoredSettings::FILE_NAME);
  }

  void Run(const std::string& command) {
    engine::CommandResult result = engine::CommandRegistry::Run(command);
    ASSERT_TRUE(result.ok) << command << ": " << result.message;
    Step(30);
  }
  void ShowEveryScreen() {
    UiManagerBase* ui = UiManagerBase::main;
    ASSERT_NE(ui, nullptr);
    engine::Transform& root = ui->GetUiRoot()->transform();
    for (UiElement* element : root.gameObject().GetComponentsInChildren<UiElement>(true)) {
      std::string path = element->gameObject()->name();
      for (engine::Transform* up = element->transform().parent(); up && up != &root;
           up = up->parent()) {
        path = up->gameObject().name() + "/" + path;
      }
      ui->Show(path, false, false, 1);
      Step(10);
      ui->Hide(path, false, false, 1);
      Step(10);
    }
  }

  engine::TweenSystem tweens;
};

TEST_F(ShippedAssetsPlayTest, EveryPartAndTagTheCodeLooksForIsThere) {
  ChildPaths::ForgetMissed();
  ASSERT_TRUE(StartGame());
  for (int frame = 0; frame < 300 && !UiManagerBase::main; ++frame) Step();
  Step(60);
  ShowEveryScreen();
  const auto levels = std::distance(fs::directory_iterator(fs::path(GAME_ASSETS_DIR) / "Levels"),
                                    fs::directory_iterator{});
  ASSERT_GT(levels, 0);
  for (int level = 1; level <= levels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    Run("level " + std::to_string(level));
    EventManager::instance->Call<Events::Progression::Start>();
    Step(60);
    Run(level % 2 ? "win" : "fail");
  }
  // The shared objects (loot, soldiers, effects) as the levels spawn them.
  for (const auto& entry : fs::directory_iterator(fs::path(GAME_ASSETS_DIR) / "Templates")) {
    const std::string name = "Templates/" + entry.path().stem().string();
    engine::Ref<engine::GameObject> spawned =
        engine::Instantiate(engine::Assets::LoadTemplate(name));
    ASSERT_TRUE(spawned) << name;
    Step(2);
    if (spawned) engine::Destroy(spawned.get());  // effects end themselves
    Step();
  }
  EXPECT_EQ(ChildPaths::Missed(), std::vector<std::string>{});

  std::set<std::string> carried;
  for (const auto& [file, asset] : ShippedJson()) {
    ForEachObject(asset, [&](const json& node) {
      if (node.contains("tag") && node["tag"].is_string()) carried.insert(node["tag"]);
    });
  }
  for (const char* tag : Tags::FROM_ASSETS) EXPECT_TRUE(carried.contains(tag)) << tag;
}

}  // namespace
