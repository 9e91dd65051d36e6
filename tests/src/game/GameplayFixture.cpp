/*
 * Builds the fixture levels with an external Python tool, then loads them and moves their objects
 * for the gameplay tests. The constructor takes its asset root from FixtureAssets, LoadLevel
 * instantiates from there, and Child searches the level it stored.
 */
#include "src/game/GameplayFixture.h"

#include <unistd.h>
#include <cstdlib>
#include <fstream>

#include "engine/physics/Rigidbody.h"
#include "game/LeaderRevive.h"
#include "game/StackStones.h"

namespace gameplay_test {

namespace fs = std::filesystem;

const std::string& FixtureAssets() {
  static const std::string root = [] {
    // The process id keeps test binaries running at once from deleting each other's levels.
    fs::path out = fs::temp_directory_path() / ("gameplay-fixtures-" + std::to_string(getpid()));
    fs::remove_all(out);
    fs::path tool = fs::path(GAME_ASSETS_DIR).parent_path() / "tools" / "levelgen.py";
    std::string command = "python3 \"" + tool.string() + "\" --out \"" + out.string() +
                          "\" --sources \"" GAME_TESTS_DIR "/fixtures/game/levels\" >/dev/null";
    // A failure is only recorded: the path is still returned and kept, so the tool never runs
    // twice in a process.
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << "the level tool failed";
    return out.string();
  }();
  return root;
}

engine::GameObject* GameplayTest::LoadLevel(int n) {
  engine::Template asset = engine::Assets::LoadTemplate("Levels/Level" + std::to_string(n));
  EXPECT_TRUE(asset) << "fixture level " << n;
  if (!asset) return nullptr;
  level = engine::Instantiate(asset, engine::Vec3(0), engine::Quat(1, 0, 0, 0));
  // Child searches level, so level must be set first.
  leader = &Child("Player");
  if (auto* stack = leader->GetComponent<StackStones>()) stack->AtStart();
  leader->AddComponent<LeaderRevive>();
  return level;
}

engine::GameObject& GameplayTest::Child(const std::string& path) const {
  engine::Transform* child = level ? level->transform().Find(path) : nullptr;
  if (!child) {
    ADD_FAILURE() << "no level object " << path;
    // A reference cannot be null, so a missing object ends the whole test binary.
    std::abort();
  }
  return child->gameObject();
}

void GameplayTest::Teleport(engine::GameObject& object, const engine::Vec3& position) {
  object.transform().setPosition(position);
  // Otherwise the body would carry its old speed on from the new place.
  if (auto* body = object.GetComponent<engine::Rigidbody>()) body->setVelocity(engine::Vec3(0));
}

}  // namespace gameplay_test
