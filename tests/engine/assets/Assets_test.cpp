/*
 * Drives the asset loader through its public calls and checks both what it builds and what it
 * logs. Templates are read from JSON into inactive prototype trees, cached, and then either
 * instantiated or dropped by ReleaseUnused once nothing refers to them, while configuration assets
 * are shared by pointer. Most tests run on the AssetTest fixture, whose runtime holds the template
 * scene and whose log collects the messages. The expected values mirror asset files on disk, so a
 * change to one needs a change to the other.
 */
#include "engine/assets/Assets.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "common/ParamNames.h"
#include "engine/assets/AssetTestSupport.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Layers.h"

using namespace engine;
using asset_test::AssetTest;
using asset_test::AssetTestConfig;
using asset_test::AssetTestHouse;
using asset_test::AssetTestSoldier;
using asset_test::Side;

namespace {

// Compares axis by axis within 1e-4, so that small rounding in a transform's values does not fail
// a test and a failure shows which axis is off.
void ExpectNear(const Vec3& actual, const Vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// Looks a descendant up by a slash-separated path such as "Guard/Body/Sword", starting from the
// object's own transform. Gives null when nothing is found, so callers that dereference the result
// at once rely on the asset having that child.
GameObject* Child(GameObject* object, const char* path) {
  Transform* found = object->transform().Find(path);
  return found ? &found->gameObject() : nullptr;
}

using AssetsTemplate = AssetTest;

// Walks one loaded house from its root's transform to its script, covering the kinds of field the
// loader fills: a number, an enumeration, references to objects and to a component, a list, a
// template and a configuration.
TEST_F(AssetsTemplate, LoadsTreeAsInactivePrototypeWithFieldsAndForwardReferences) {
  Template house = Assets::LoadTemplate("Templates/House");
  ASSERT_TRUE(house);
  EXPECT_TRUE(log.Errors().empty());
  GameObject* root = house.prototype.get();
  EXPECT_EQ(root->scene(), &runtime->templateScene());
  EXPECT_FALSE(root->activeInHierarchy());
  EXPECT_EQ(root->tag(), "House");
  ExpectNear(root->transform().localPosition(), {1, 2, 3});
  ExpectNear(root->transform().localEulerAngles(), {0, 90, 0});
  ExpectNear(root->transform().localScale(), {2, 2, 2});

  auto* script = root->GetComponent<AssetTestHouse>();
  ASSERT_NE(script, nullptr);
  EXPECT_FLOAT_EQ(script->spawnDelay, 1.5f);
  EXPECT_EQ(script->side, Side::Right);  // enumeration by name
  // "Exit" comes after the component in the file: references may point forward.
  EXPECT_EQ(script->exitPoint.get(), Child(root, "Exit"));
  // This field holds a component rather than an object: the reference leads to the Guard object
  // and resolves to the AssetTestSoldier on it. An object without one is refused, as the
  // Bad/WrongRefType case shows.
  EXPECT_EQ(script->guard.get(), Child(root, "Guard")->GetComponent<AssetTestSoldier>());
  ASSERT_EQ(script->spots.size(), 3u);
  EXPECT_EQ(script->spots[0].get(), Child(root, "Exit"));
  EXPECT_EQ(script->spots[1].get(), Child(root, "Guard/Body/Sword"));
  // A null entry keeps its place in the list, so the size is still 3 and the other entries keep
  // their indices.
  EXPECT_EQ(script->spots[2].get(), nullptr);
  EXPECT_EQ(script->soldierTemplate.path, "Templates/Soldier");
  EXPECT_TRUE(script->soldierTemplate);
  ASSERT_NE(script->config, nullptr);
  EXPECT_EQ(script->config->label, "fast");
  // Prototypes never come alive.
  EXPECT_EQ(Child(root, "Guard")->GetComponent<AssetTestSoldier>()->awakeCount, 0);
}

// Caching is checked in two ways: the second load must give the same prototype, and the template
// scene must not gain objects, which would betray a second build even if the pointers matched.
TEST_F(AssetsTemplate, IsCachedAndReadOnce) {
  Template first = Assets::LoadTemplate("Templates/House");
  std::size_t objects = runtime->templateScene().objectCount();
  Template second = Assets::LoadTemplate("Templates/House");
  EXPECT_EQ(first.prototype, second.prototype);
  EXPECT_EQ(runtime->templateScene().objectCount(), objects);
  // The nested and referenced soldier template is cached as well.
  EXPECT_EQ(Assets::LoadTemplate("Templates/Soldier").prototype,
            first.prototype->GetComponent<AssetTestHouse>()->soldierTemplate.prototype);
}

// An override changes only the copy nested in the house: health is 25 there and stays 10 on the
// soldier prototype, while a field without an override, such as the title, comes through
// unchanged.
TEST_F(AssetsTemplate, NestedTemplateTakesItsOverrides) {
  GameObject* root = Assets::LoadTemplate("Templates/House").prototype.get();
  GameObject* guard = Child(root, "Guard");
  ASSERT_NE(guard, nullptr);
  auto* soldier = guard->GetComponent<AssetTestSoldier>();
  EXPECT_EQ(soldier->health, 25);        // overridden
  EXPECT_EQ(soldier->title, "Private");  // from the nested template
  EXPECT_EQ(guard->tag(), "Soldier");
  // The layer differs between the two as well: Default on the nested copy, Characters on the
  // soldier's own prototype.
  EXPECT_EQ(guard->layer(), Layers::NameToIndex("Default"));
  ExpectNear(guard->transform().localPosition(), {4, 0, 0});
  // The nested copy's own reference points into the copy, not into the soldier prototype.
  EXPECT_EQ(soldier->weapon.get(), Child(guard, "Body/Sword"));
  // Fetched after the house has been loaded, so an override written into the shared prototype
  // instead of the copy would show up here.
  GameObject* original = Assets::LoadTemplate("Templates/Soldier").prototype.get();
  EXPECT_EQ(original->GetComponent<AssetTestSoldier>()->health, 10);
  EXPECT_EQ(original->layer(), Layers::NameToIndex("Characters"));
}

// The spawner's template field names the very template being loaded. The load has to end with that
// field pointing at the same prototype, without recursing or building a second one. Only a field
// may do this: a template nested inside itself is refused, as in the Bad/SelfNesting case.
TEST_F(AssetsTemplate, MayReferToItself) {
  Template spawner = Assets::LoadTemplate("Templates/Spawner");
  ASSERT_TRUE(spawner);
  EXPECT_EQ(spawner.prototype->GetComponent<AssetTestHouse>()->soldierTemplate.prototype,
            spawner.prototype);
}

// One refused asset: the path to load and the full text of the one error it must give.
struct MalformedCase {
  const char* path;
  const char* error;
};
// Found by gtest through argument-dependent lookup, so it must stay in the same namespace as the
// struct. A failing case is then shown by its path instead of as raw bytes.
void PrintTo(const MalformedCase& c, std::ostream* os) {
  *os << c.path;
}

// WithParamInterface adds only the parameter. TestWithParam would not do here, as it brings a
// ::testing::Test base of its own beside the one AssetTest already has.
class AssetsMalformed : public AssetTest, public ::testing::WithParamInterface<MalformedCase> {};

// Each refused asset: exactly one error naming the file, object and field, and nothing of it
// (nor of the templates it pulled in) left loaded.
TEST_P(AssetsMalformed, IsRefusedWholeWithOneError) {
  // Both counts are taken before the load, so that whatever the fixture itself keeps alive is not
  // mistaken for something left behind.
  std::size_t liveBefore = ObjectTable::LiveCount();
  std::size_t scenesBefore = runtime->loadedScenes().size();
  Template loaded = Assets::LoadTemplate(GetParam().path);
  EXPECT_FALSE(loaded);
  EXPECT_THAT(log.Errors(), ::testing::ElementsAre(GetParam().error));
  // Checked without a Step in between: a refused load has to remove what it had already built
  // before it returns, not at the next frame.
  EXPECT_EQ(ObjectTable::LiveCount(), liveBefore);
  EXPECT_EQ(runtime->templateScene().objectCount(), 0u);
  EXPECT_EQ(runtime->loadedScenes().size(), scenesBefore);
}

// The messages go from asset to object path to field, as far as each applies. Bad/NestsBroken is
// the one case whose error names another asset: the mistake is in Bad/WrongType, which it pulls
// in, so that file is blamed. When a nested template is missing altogether, as in
// Bad/MissingNested, the asset that asks for it is blamed instead. The lambda turns the path into
// a test name, since gtest accepts only letters, digits and underscores there and paths contain
// slashes and dots.
INSTANTIATE_TEST_SUITE_P(
    Cases, AssetsMalformed,
    ::testing::Values(
        MalformedCase{"Bad/Json", "Asset \"Bad/Json\": invalid JSON at line 4, column 26"},
        MalformedCase{"Bad/Missing", "Asset \"Bad/Missing\": not found"},
        MalformedCase{"../Templates/Soldier",
                      "Asset \"../Templates/Soldier\": the path leaves the assets folder"},
        MalformedCase{"Bad/WrongType",
                      "Asset \"Bad/WrongType\": object \"Level/House 2\", field "
                      "\"AssetTestHouse.spawnDelay\": expected a number"},
        MalformedCase{"Bad/UnknownType",
                      "Asset \"Bad/UnknownType\": object \"Level/House 2\": unknown component "
                      "type \"NoSuchScript\""},
        MalformedCase{"Bad/UnknownField",
                      "Asset \"Bad/UnknownField\": object \"Level/House 2\", field "
                      "\"AssetTestHouse.spawnDelya\": unknown field"},
        MalformedCase{"Bad/UnknownKey",
                      "Asset \"Bad/UnknownKey\": object \"Level/House 2\": unknown key \"colour\""},
        MalformedCase{"Bad/UnresolvedRef",
                      "Asset \"Bad/UnresolvedRef\": object \"Level/House 2\", field "
                      "\"AssetTestHouse.exitPoint\": no object with id \"nowhere\""},
        MalformedCase{"Bad/BadChildPath",
                      "Asset \"Bad/BadChildPath\": object \"Level/House 2\", field "
                      "\"AssetTestHouse.exitPoint\": no object \"Door\" under the object with id "
                      "\"h\""},
        MalformedCase{"Bad/WrongRefType",
                      "Asset \"Bad/WrongRefType\": object \"Level/House 2\", field "
                      "\"AssetTestHouse.guard\": the referenced object \"House 2\" has no "
                      "AssetTestSoldier"},
        MalformedCase{"Bad/MissingNested",
                      "Asset \"Bad/MissingNested\": object \"Level/Missing\": template "
                      "\"Templates/Missing\" not found"},
        MalformedCase{"Bad/NestsBroken",
                      "Asset \"Bad/WrongType\": object \"Level/House 2\", field "
                      "\"AssetTestHouse.spawnDelay\": expected a number"},
        MalformedCase{"Bad/SelfNesting",
                      "Asset \"Bad/SelfNesting\": object \"Level/SelfNesting\": template "
                      "\"Bad/SelfNesting\" contains itself"},
        MalformedCase{"Bad/MissingTemplateField",
                      "Asset \"Bad/MissingTemplateField\": object \"Level/House 2\", field "
                      "\"AssetTestHouse.soldierTemplate\": template \"Templates/Missing\" not "
                      "found"},
        MalformedCase{"Bad/MissingConfig",
                      "Asset \"Bad/MissingConfig\": object \"Level/House 2\", field "
                      "\"AssetTestHouse.config\": configuration asset \"Configs/Missing\" not "
                      "found"},
        MalformedCase{"Bad/WrongConfigType",
                      "Asset \"Bad/WrongConfigType\": object \"Level/House 2\", field "
                      "\"AssetTestHouse.config\": \"Configs/Other\" is not a AssetTestConfig"},
        MalformedCase{"Bad/UnknownEnum",
                      "Asset \"Bad/UnknownEnum\": object \"Level/House 2\", field "
                      "\"AssetTestHouse.side\": unknown value \"Up\""},
        MalformedCase{"Bad/UnknownLayer",
                      "Asset \"Bad/UnknownLayer\": object \"Level/House 2\", field \"layer\": "
                      "unknown layer \"Sky\""},
        MalformedCase{"Bad/BadOverride",
                      "Asset \"Bad/BadOverride\": object \"Level/House 2\", field "
                      "\"AssetTestSoldier.armour\": unknown field"},
        MalformedCase{"Bad/DuplicateId",
                      "Asset \"Bad/DuplicateId\": object \"Level/House 2/Door\", field \"id\": "
                      "duplicate id \"a\""},
        MalformedCase{"Bad/LateFailure",
                      "Asset \"Bad/LateFailure\": object \"Level/House 2\", field \"tag\": "
                      "expected a string"}),
    [](const auto& info) { return testing_support::ParamName(info.param.path); });

// A refused path gives false and a reason, and leaves the output file name as it was. The path is
// judged by where it ends up: "Levels/../../secret" goes down one folder and up two, so it
// finishes one level above the assets folder although it starts inside.
TEST(AssetsPath, EscapingPathsAreRefused) {
  struct Case {
    const char* path;
    const char* error;
  };
  const Case cases[] = {
      {"", "the path is empty"},
      {"/etc/passwd", "the path must be relative to the assets folder"},
      {"..", "the path leaves the assets folder"},
      {"Levels/../../secret", "the path leaves the assets folder"},
  };
  for (const Case& c : cases) {
    // Starts out non-empty, so a file name written or cleared before the refusal would be noticed.
    std::string file = "untouched";
    std::string error;
    EXPECT_FALSE(Assets::ResolvePath(c.path, file, error)) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
    EXPECT_EQ(file, "untouched");
  }
  std::string file;
  std::string error;
  // An accepted path is joined to the assets root and gets the .json ending, which is why asset
  // paths are written without one.
  ASSERT_TRUE(Assets::ResolvePath("Levels/Level7", file, error));
  EXPECT_EQ(file, Assets::root() + "/Levels/Level7.json");
}

using AssetsConfig = AssetTest;

// Reaches one configuration by three routes: a direct load, a prototype's field and the field of
// an instantiated copy. All must give the same pointer, so a value changed through one is seen
// through the others.
TEST_F(AssetsConfig, IsLoadedOnceAndSharedByEveryReference) {
  auto* config = Assets::LoadConfig<AssetTestConfig>("Configs/Test");
  ASSERT_NE(config, nullptr);
  EXPECT_FLOAT_EQ(config->speed, 3.5f);
  EXPECT_EQ(config->side, Side::Left);
  EXPECT_EQ(config->assetPath(), "Configs/Test");
  // Ends the test unless both stages are there, since the lines below index into the list.
  ASSERT_EQ(config->stages.size(), 2u);
  EXPECT_EQ(config->stages[0].name, "warm-up");
  EXPECT_EQ(config->stages[0].length, 10) << "a field left out keeps its default";
  EXPECT_EQ(config->stages[0].weights, (std::vector<float>{1, 3}));
  EXPECT_EQ(config->stages[1].length, 2);
  EXPECT_EQ(Assets::LoadConfig<AssetTestConfig>("Configs/Test"), config);
  Template house = Assets::LoadTemplate("Templates/House");
  EXPECT_EQ(house.prototype->GetComponent<AssetTestHouse>()->config, config);
  GameObject* copy = Instantiate(house);
  EXPECT_EQ(copy->GetComponent<AssetTestHouse>()->config, config);
}

// The complete file is loaded first and must leave no warning, so the ones counted later can come
// only from the partial file.
TEST_F(AssetsConfig, EachMissingFieldIsAWarningNamingTheFileAndTheField) {
  ASSERT_NE(Assets::LoadConfig<AssetTestConfig>("Configs/Test"), nullptr);
  EXPECT_THAT(log.Messages(engine::LogLevel::Warning), ::testing::IsEmpty());
  auto* partial = Assets::LoadConfig<AssetTestConfig>("Configs/Partial");
  ASSERT_NE(partial, nullptr);
  EXPECT_FLOAT_EQ(partial->speed, 2);
  EXPECT_EQ(partial->side, Side::Right) << "the default stands";
  const std::string file = Assets::root() + "/Configs/Partial.json";
  std::vector<std::string> expected;
  // The order matters, because the two lists are compared element by element. The speed field is
  // not among them: the file gives it, as the value 2 above shows.
  for (const char* field : {"label", "side", "stages"}) {
    expected.push_back("Configuration asset \"Configs/Partial\" (" + file +
                       ") has no field \"AssetTestConfig." + field + "\"; its default is used");
  }
  EXPECT_EQ(log.Messages(engine::LogLevel::Warning), expected);
  Assets::LoadConfig<AssetTestConfig>("Configs/Partial");
  EXPECT_EQ(log.Messages(engine::LogLevel::Warning).size(), 3u) << "said once, at the load";
}

// Each failed load returns null and adds one error, in the order of the calls. Configs/Other is a
// configuration of a different type, while the other two fail on a field. In the last message
// "[1]: lenght" leads to the second element of the list, counting from 0, and to the unknown key
// inside it.
TEST_F(AssetsConfig, WrongTypeOrBadFieldGivesNullAndOneError) {
  EXPECT_EQ(Assets::LoadConfig<AssetTestConfig>("Configs/Other"), nullptr);
  EXPECT_EQ(Assets::LoadConfig<AssetTestConfig>("Bad/ConfigField"), nullptr);
  EXPECT_EQ(Assets::LoadConfig<AssetTestConfig>("Bad/StructField"), nullptr);
  EXPECT_THAT(log.Errors(),
              ::testing::ElementsAre("Asset \"Configs/Other\": expected a configuration asset of "
                                     "type \"AssetTestConfig\", found \"AssetTestOtherConfig\"",
                                     "Asset \"Bad/ConfigField\", field \"AssetTestConfig.speed\": "
                                     "expected a number",
                                     "Asset \"Bad/StructField\", field \"AssetTestConfig.stages\": "
                                     "[1]: lenght: unknown field"));
}

using AssetsRelease = AssetTest;

// Follows the count of dropped templates through the life of one copy: 1 for the house, 0 while
// the copy still refers to the soldier, then 1 for the soldier once the copy is gone. The local
// variable house does not count as a reference, so its template is dropped even though the
// variable is still in scope.
TEST_F(AssetsRelease, DropsOnlyTemplatesNothingRefersTo) {
  Template house = Assets::LoadTemplate("Templates/House");
  GameObject* copy = Instantiate(house);
  // Nothing refers to the house template; the copy's soldierTemplate keeps the soldier.
  EXPECT_EQ(Assets::ReleaseUnused(), 1);
  Step();
  // The handle tests false once its object is gone, so a Template kept across a release can still
  // be checked.
  EXPECT_FALSE(house.prototype);
  EXPECT_TRUE(copy->GetComponent<AssetTestHouse>()->soldierTemplate);
  EXPECT_EQ(Assets::ReleaseUnused(), 0);

  // The copy holds the last reference to the soldier template. It has to be destroyed, and a frame
  // stepped, before the release can count that template as unused.
  Destroy(copy);
  Step();
  EXPECT_EQ(Assets::ReleaseUnused(), 1);
  Step();
  EXPECT_EQ(runtime->templateScene().objectCount(), 0u);

  // A dropped template is read again when it is instantiated.
  GameObject* again = Instantiate(house);
  // The prototype of house was null by then, so the handle's path is what leads back to the file.
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->name(), "House");
  EXPECT_TRUE(log.Errors().empty());
}

// Lookups that find nothing give a value instead of an error: -1 for an unknown name and an empty
// string for an index without a name. "UI" is checked by going to its index and back, so the test
// does not depend on which number it has.
TEST(AssetsLayers, NamesAndIndices) {
  EXPECT_EQ(Layers::NameToIndex("Default"), 0);
  EXPECT_EQ(Layers::IndexToName(Layers::NameToIndex("UI")), "UI");
  EXPECT_EQ(Layers::NameToIndex("Nope"), -1);
  EXPECT_EQ(Layers::IndexToName(31), "");
}

}  // namespace
