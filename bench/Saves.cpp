// One owner's save as the game makes it: a write GameSave with a few ints handed to the save
// queue, which coalesces it with the same file already waiting. Nothing here touches the disk:
// the saves folder is made once at start-up, not by each save.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/DataFolders.h"
#include "persistence/GameSave.h"
#include "persistence/GameSaveManager.h"

namespace {

void EnqueueSave(benchmark::State& state) {
  engine::Log::SetConsoleOutput(false);
  char folder[] = "/tmp/bench-saves-XXXXXX";
  engine::DataFolders::setPersistent(mkdtemp(folder));
  engine::Runtime runtime;
  auto* manager =
      engine::GameObject::Create("GameSaveManager")->AddComponent<Internal::GameSaveManager>();
  int gems = 0;
  for (auto _ : state) {
    GameSave save(GameSave::Type::WRITE, 0);
    save.WriteInt(++gems);
    save.Save("gems.bin");
  }
  benchmark::DoNotOptimize(manager->saveQueue().size());
  std::filesystem::remove_all(folder);
}
BENCHMARK(EnqueueSave);

}  // namespace

BENCHMARK_MAIN();
