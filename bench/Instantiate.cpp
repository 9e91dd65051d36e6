// Instantiation: copying a 10-object template (components, fields, references remapped) and
// destroying the copies at the end of the frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

class BenchUnit : public Component {
  ENGINE_COMPONENT(BenchUnit)
 public:
  float speed = 0;
  Ref<GameObject> weapon;
  std::vector<Ref<GameObject>> slots;
  void Update() override {}
  static void Reflect(Fields<BenchUnit>& f) {
    f.Add("speed", &BenchUnit::speed)
        .Add("weapon", &BenchUnit::weapon)
        .Add("slots", &BenchUnit::slots);
  }
};
ENGINE_REGISTER_COMPONENT(BenchUnit)

class BenchPart : public Component {
  ENGINE_COMPONENT(BenchPart)
 public:
  int health = 0;
  Ref<BenchUnit> owner;
  static void Reflect(Fields<BenchPart>& f) {
    f.Add("health", &BenchPart::health).Add("owner", &BenchPart::owner);
  }
};
ENGINE_REGISTER_COMPONENT(BenchPart)

// A root with three limbs of three objects each: ten objects, each limb object with a part.
const char* const kTemplate = R"({
  "name": "Unit", "id": "unit",
  "components": [{ "type": "BenchUnit",
                   "fields": { "speed": 2, "weapon": "a/B/C", "slots": ["a", "b", "c"] } }],
  "children": [
    { "name": "A", "id": "a", "children": [{ "name": "B", "children": [{ "name": "C",
        "components": [{ "type": "BenchPart", "fields": { "health": 5, "owner": "unit" } }] }] }] },
    { "name": "A", "id": "b", "children": [{ "name": "B", "children": [{ "name": "C",
        "components": [{ "type": "BenchPart", "fields": { "health": 5, "owner": "unit" } }] }] }] },
    { "name": "A", "id": "c", "children": [{ "name": "B", "children": [{ "name": "C",
        "components": [{ "type": "BenchPart", "fields": { "health": 5, "owner": "unit" } }] }] }] }
  ]
})";

std::string WriteTemplate() {
  std::filesystem::path root = std::filesystem::temp_directory_path() / "bench_instantiate";
  std::filesystem::create_directories(root / "Templates");
  std::ofstream(root / "Templates" / "Unit.json") << kTemplate;
  return root.string();
}

// One iteration: 1,000 copies of the template, destroyed, and the frame that destroys them.
// "per_copy" is the time per instantiated (and destroyed) 10-object copy.
void BM_InstantiateAndDestroy(benchmark::State& state) {
  Runtime runtime;
  Assets::SetRoot(WriteTemplate());
  Template unit = Assets::LoadTemplate("Templates/Unit");
  const int count = static_cast<int>(state.range(0));
  std::vector<GameObject*> copies(static_cast<std::size_t>(count));
  for (auto _ : state) {
    for (auto& copy : copies) copy = Instantiate(unit);
    for (GameObject* copy : copies) Destroy(copy);
    runtime.Step(1.0f / 60.0f);
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["per_copy"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_InstantiateAndDestroy)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
