// The shipped level content: every level template loads whole with the leader the gameplay
// expects, the generated files match their sources, and the level tool refuses bad sources.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/RuntimeFixture.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameplayTypes.h"
#include "game/PlayerMovement.h"
#include "game/SoldierMovement.h"

namespace {

namespace fs = std::filesystem;

// The build defines GAME_ASSETS_DIR. It has to come without a trailing slash, because the parent
// of "x/assets/" is "x/assets" itself and the tool path below would then point inside the assets.
const fs::path kAssets = GAME_ASSETS_DIR;
const fs::path kTool = kAssets.parent_path() / "tools" / "levelgen.py";
// Levels 1 to this number have to exist and load. A higher-numbered level is still compared with
// its source, but the loading tests do not reach it until this is raised.
constexpr int kCommonLevels = 20;

// Reads in binary so that comparisons are byte for byte. A file that cannot be opened reads as an
// empty string, not as an error.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Generated files below a folder, by path relative to it.
std::map<std::string, std::string> GeneratedFiles(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const char* folder : {"Levels", "Templates"}) {
    // The directory iterator throws on a folder that does not exist, so a tree with only one of
    // the two folders needs this check.
    if (!fs::exists(root / folder)) continue;
    for (const auto& entry : fs::directory_iterator(root / folder)) {
      // Keys such as "Levels/Level1.json" leave the root out, which lets a scratch tree be
      // compared with the shipped one key by key.
      files[fs::relative(entry.path(), root).string()] = ReadFile(entry.path());
    }
  }
  return files;
}

// A scratch folder removed with the test.
struct TempDir {
  fs::path path;
  TempDir() {
    // The process id keeps parallel runs apart and the test name keeps tests apart. Two of these
    // alive in one test would share a folder, and the second would wipe the first.
    path = fs::temp_directory_path() /
           ("levelgen-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted run with the same process id may have left behind.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};

// The status is the raw value of std::system, so only zero against non-zero is meaningful; it is
// not the tool's exit code as such. The errors are whatever went to stderr.
struct ToolRun {
  int status;
  std::string errors;
};

// Runs the generator through the shell with stdout dropped and stderr caught in a file. The
// scratch folder must already exist: otherwise the shell cannot open the redirect and returns a
// failure without starting the tool.
ToolRun RunTool(const fs::path& out, const fs::path& sources, const fs::path& scratch) {
  fs::path errors = scratch / "stderr.txt";
  std::string command = "python3 \"" + kTool.string() + "\" --out \"" + out.string() +
                        "\" --sources \"" + sources.string() + "\" >/dev/null 2>\"" +
                        errors.string() + "\"";
  int status = std::system(command.c_str());
  return {status, ReadFile(errors)};
}

// The component types of an object tree (nested templates are files of their own).
void CollectTypes(const nlohmann::json& object, std::set<std::string>& types) {
  // An object without components or children falls back to an empty array, so leaves end the
  // recursion without a special case.
  for (const auto& component : object.value("components", nlohmann::json::array())) {
    types.insert(component.value("type", ""));
  }
  for (const auto& child : object.value("children", nlohmann::json::array())) {
    CollectTypes(child, types);
  }
}

// Component types the shipped assets use that no module has registered yet.
std::vector<std::string> UnregisteredTypes() {
  // The set drops repeats and sorts the names, which keeps the skip message the same from run to
  // run.
  std::set<std::string> types;
  for (const auto& [file, text] : GeneratedFiles(kAssets)) {
    // Malformed JSON throws here, so a broken asset fails the test and is not skipped over.
    CollectTypes(nlohmann::json::parse(text), types);
  }
  std::vector<std::string> missing;
  for (const std::string& type : types) {
    if (!engine::TypeRegistry::Find(type)) missing.push_back(type);
  }
  return missing;
}

std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  // The separator goes in front of an item once there is text already: "A" and "B" give "A, B",
  // and an empty list gives an empty string.
  for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
  return out;
}

bool HasComponent(const engine::GameObject& object, const std::string& type) {
  const auto& components = object.components();
  return std::any_of(components.begin(), components.end(),
                     [&](const auto& c) { return c->TypeName() == type; });
}

void CollectTagged(engine::GameObject& object, const std::string& tag,
                   std::vector<engine::GameObject*>& out) {
  // The object itself is tested before its children, so a tagged root counts too and results come
  // in depth-first order.
  if (object.CompareTag(tag)) out.push_back(&object);
  for (engine::Transform* child : object.transform().children()) {
    CollectTagged(child->gameObject(), tag, out);
  }
}

std::vector<engine::GameObject*> Tagged(engine::GameObject& root, const std::string& tag) {
  std::vector<engine::GameObject*> out;
  CollectTagged(root, tag, out);
  return out;
}

std::string LevelPath(int n) {
  // No extension, as the asset loader is given it; comparisons with file names add ".json"
  // themselves.
  return "Levels/Level" + std::to_string(n);
}

TEST(LevelAssetsTool, GeneratedFilesMatchTheirSources) {
  TempDir scratch;
  // Generates into the scratch folder, so the shipped files are only read and a stale one stays
  // stale until someone runs the tool.
  ToolRun run = RunTool(scratch.path / "out", kAssets / "level-sources", scratch.path);
  ASSERT_EQ(run.status, 0) << run.errors;

  auto fresh = GeneratedFiles(scratch.path / "out");
  auto shipped = GeneratedFiles(kAssets);
  for (const auto& [file, text] : fresh) {
    EXPECT_TRUE(shipped.contains(file)) << file << " is not generated; run tools/levelgen.py";
    // Indexing a map with an absent key would insert an empty text and report the file a second
    // time as stale.
    if (shipped.contains(file)) {
      // Comparing inside EXPECT_TRUE keeps two whole level files out of the failure output.
      EXPECT_TRUE(shipped[file] == text) << file << " is stale; run tools/levelgen.py";
    }
  }
  // The opposite direction: a shipped file whose source was deleted or renamed shows up only here.
  for (const auto& [file, text] : shipped) {
    EXPECT_TRUE(fresh.contains(file)) << file << " has no source any more";
  }
  // A level absent from both trees would pass the two comparisons above, so the expected numbers
  // are checked on their own.
  for (int n = 1; n <= kCommonLevels; ++n) {
    EXPECT_TRUE(fresh.contains(LevelPath(n) + ".json")) << "level " << n << " is missing";
  }
}

TEST(LevelAssetsTool, RefusesBadSourcesWithTheReasonAndWritesNothing) {
  const std::string map = "map\n~....\n~.@..\n~....\nend\n";
  struct Case {
    const char* name;
    std::map<std::string, std::string> sources;
    // A part of the expected stderr text, not the whole of it.
    const char* message;
  };
  const std::vector<Case> cases = {
      {"no start", {{"level1.txt", "map\n...\nend\nenemy at=0,0\n"}}, "exactly one @"},
      {"two starts", {{"level1.txt", "map\n.@@\nend\nenemy at=0,0\n"}}, "exactly one @"},
      {"enemy on the sea",
       {{"level1.txt", map + "enemy at=0,1\n"}},
       "level1.txt:6: cell 0,1 is not ground"},
      {"outside the map", {{"level1.txt", map + "enemy at=9,9\n"}}, "cell 9,9 is not ground"},
      {"exit onto the sea",
       {{"level1.txt", map + "enemy at=1,1 exit=Left\n"}},
       "opens onto the sea"},
      {"exit off the map", {{"level1.txt", map + "enemy at=3,0 exit=Up\n"}}, "opens onto the sea"},
      {"two on one cell",
       {{"level1.txt", map + "house at=1,0 exit=Down\nenemy at=1,0 exit=Down\n"}},
       "cell 1,0 is already taken"},
      {"on the start", {{"level1.txt", map + "enemy at=2,1\n"}}, "already the leader's start"},
      {"bad tool", {{"level1.txt", map + "enemy at=1,0 tool=Axe\n"}}, "tool must be one of"},
      {"bad price",
       {{"level1.txt", map + "pad at=1,0 price=ten\nenemy at=3,2\n"}},
       "price must be a whole number, not 'ten'"},
      {"zero defenders",
       {{"level1.txt", map + "enemy at=1,0 defenders=0\n"}},
       "defenders must be at least 1"},
      {"unknown attribute",
       {{"level1.txt", map + "enemy at=1,0 colour=red\n"}},
       "unknown attribute 'colour'"},
      {"no position", {{"level1.txt", map + "enemy exit=Up\n"}}, "enemy needs at=COL,ROW"},
      {"unknown line", {{"level1.txt", map + "castle at=1,0\n"}}, "unknown line 'castle'"},
      {"unknown tile",
       {{"level1.txt", "map\n.@x\nend\nenemy at=0,0\n"}},
       "unknown map character 'x'"},
      {"open map", {{"level1.txt", "map\n.@.\n"}}, "map without end"},
      {"no enemy house", {{"level1.txt", map}}, "at least one enemy house"},
      {"cut off by the sea",
       {{"level1.txt", "map\n.@~..\n..~..\nend\nenemy at=3,0 exit=Down\n"}},
       "level1.txt:5: cell 3,0 cannot be reached over the ground from the leader's start"},
      {"a gap in the numbers",
       {{"level1.txt", map + "enemy at=1,0\n"}, {"level3.txt", map + "enemy at=1,0\n"}},
       "level2.txt is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so output from one case cannot affect the check on the next.
    TempDir scratch;
    fs::create_directories(scratch.path / "src");
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the tool starts.
    for (const auto& [file, text] : c.sources) std::ofstream(scratch.path / "src" / file) << text;
    ToolRun run = RunTool(scratch.path / "out", scratch.path / "src", scratch.path);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    // The test creates only "src", so an "out" folder could only come from the tool.
    EXPECT_FALSE(fs::exists(scratch.path / "out"));
  }
}

class LevelAssetsLoad : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    missing_ = UnregisteredTypes();
    if (!missing_.empty()) {
      // Skipping in SetUp keeps the test body from running, where the unregistered types would
      // otherwise look like faults in the levels.
      GTEST_SKIP() << "component types not registered yet: " << Joined(missing_);
    }
  }
  // Loads one level and returns its root, failing the test with the loader's errors.
  engine::GameObject* Load(int n) {
    engine::Template level = engine::Assets::LoadTemplate(LevelPath(n));
    // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
    // Callers get null after a failed load and have to check for it.
    EXPECT_TRUE(level) << Joined(log.Errors());
    EXPECT_TRUE(log.Errors().empty()) << Joined(log.Errors());
    return level ? level.prototype.get() : nullptr;
  }

 private:
  std::vector<std::string> missing_;
};

TEST_F(LevelAssetsLoad, EveryLevelLoadsWithTheLeaderTheGameplayExpects) {
  const std::vector<std::string> leaderParts = {
      "PlayerMovement", "PlayerCollisions", "FightScript",     "StickmanAnimations",
      "Animator",       "FollowedMatrix",   "StackStones",     "ResourcesManager",
      "TileSeizer",     "Rigidbody",        "CapsuleCollider", "SphereCollider"};
  for (int n = 1; n <= kCommonLevels; ++n) {
    SCOPED_TRACE(LevelPath(n));
    engine::GameObject* level = Load(n);
    if (!level) continue;
    engine::Transform* player = level->transform().Find("Player");
    // Ends the whole test, not just this level, because the checks below dereference the player.
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->gameObject().CompareTag("Player"));
    for (const std::string& type : leaderParts) {
      EXPECT_TRUE(HasComponent(player->gameObject(), type)) << type;
    }
    // Searches the whole level, so a second leader placed elsewhere is caught as well.
    EXPECT_EQ(Tagged(*level, "Player").size(), 1u);
    EXPECT_EQ(Tagged(*level, "Water").size(), 1u);
    EXPECT_FALSE(Tagged(*level, "EnemyHouse").empty());
    // A level without any tagged defender passes this loop; only the enemy house is required
    // above.
    for (engine::GameObject* defender : Tagged(*level, "Enemy")) {
      EXPECT_TRUE(HasComponent(*defender, "EnemyMovement") &&
                  HasComponent(*defender, "FightScript"))
          << defender->name();
    }
    // The log gathers errors across loads, and Load expects it empty, so it is emptied before the
    // next level.
    log.Clear();
  }
}

TEST_F(LevelAssetsLoad, FirstLevelHasAHouseAPadAndOneEnemyHouse) {
  engine::GameObject* level = Load(1);
  ASSERT_NE(level, nullptr);
  EXPECT_FALSE(Tagged(*level, "House").empty());
  EXPECT_EQ(Tagged(*level, "EnemyHouse").size(), 1u);
  engine::Transform* pad = level->transform().Find("Pad");
  ASSERT_NE(pad, nullptr);
  EXPECT_TRUE(HasComponent(pad->gameObject(), "BuyNewBuilding"));
}

// Pushes the leader as a joystick held fully forward does: the leader's own per-step velocity
// change, every fixed step.
class StickHeldForward : public engine::Component {
  ENGINE_COMPONENT(StickHeldForward)
 public:
  void FixedUpdate() override {
    auto* movement = GetComponent<PlayerMovement>();
    auto* body = GetComponent<engine::Rigidbody>();
    if (!movement || !body) return;
    // Pushes along +z, the axis on which the test below measures the run.
    body->AddForce({0, 0, Gameplay::RunSpeed(movement->speed)}, engine::ForceMode::VelocityChange);
  }
};

TEST_F(LevelAssetsLoad, TheLeaderRunsBrisklyAndTheArmyKeepsUp) {
  engine::Template level = engine::Assets::LoadTemplate(LevelPath(1));
  ASSERT_TRUE(level) << Joined(log.Errors());
  // Movement needs a live copy in the scene; the checks above only inspect the loaded prototype.
  engine::GameObject* root = engine::Instantiate(level);
  engine::GameObject* leader = &root->transform().Find("Player")->gameObject();
  leader->AddComponent<StickHeldForward>();
  Step(25, 0.02f);  // half a second to settle into the run
  float from = leader->transform().position().z;
  Step(25, 0.02f);
  // 25 steps of 0.02 s make the 0.5 s divided by here: 3.5 units covered is 7 units/s, and the
  // accepted band of 6 to 8 means 3 to 4 units.
  float speed = (leader->transform().position().z - from) / 0.5f;
  std::printf("leader speed %.2f units/s\n", speed);
  EXPECT_GE(speed, 6.0f);
  EXPECT_LE(speed, 8.0f);
  // Soldiers step towards their slots by a fixed distance each fixed step: as a speed, both
  // their steps must outrun the leader or the formation falls behind.
  engine::Template soldier = engine::Assets::LoadTemplate("Templates/Soldier");
  ASSERT_TRUE(soldier);
  // The speeds are plain fields, so they can be read from the prototype without creating a
  // soldier.
  auto* follower = soldier.prototype->GetComponent<SoldierMovement>();
  ASSERT_NE(follower, nullptr);
  for (float step : {follower->followSpeed, follower->followPlayerSpeed}) {
    // Dividing by the 0.02 s step turns distance per step into speed: against a leader at 7
    // units/s, a soldier's step must be longer than 0.14 units. The divisor has to match the step
    // length used above.
    EXPECT_GT(Gameplay::RunSpeed(step) / 0.02f, speed);
  }
}

}  // namespace
