// Saves as the game makes and reads them.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "engagement/NotificationManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/DataFolders.h"
#include "persistence/GameSave.h"
#include "persistence/GameSaveManager.h"

namespace {

// One owner's save: a write GameSave with a few ints handed to the save queue, which coalesces
// it with the same file already waiting. It touches no disk: the saves folder is made once at
// start-up, not by each save.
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

// The start-up read of the largest notifications file the game keeps: every session start the
// list holds, each date checked and remembered for the rewrite.
void LoadFullNotificationHistory(benchmark::State& state) {
  engine::Log::SetConsoleOutput(false);
  char folder[] = "/tmp/bench-saves-XXXXXX";
  engine::DataFolders::setPersistent(mkdtemp(folder));
  GameSave::CreateSavesDirectory();
  engine::Runtime runtime;
  engine::GameObject* holder = engine::GameObject::Create("Managers");
  holder->AddComponent<Internal::GameSaveManager>();
  auto* notifications = holder->AddComponent<NotificationManager>();
  notifications->save.contentSeed = 7;
  for (std::size_t i = 0; i < NotificationManager::SESSION_START_CAPACITY; ++i) {
    notifications->save.sessionStarts.push_back(1'700'000'000 + static_cast<std::time_t>(i) * 7000);
  }
  notifications->Save();
  std::string error;
  for (const auto& element : Internal::GameSaveManager::instance->saveQueue()) {
    GameSave::SaveSync(element.name, element.data, error);
  }
  for (auto _ : state) {
    notifications->Load();
    benchmark::DoNotOptimize(notifications->save.sessionStarts.size());
  }
  state.counters["starts"] = static_cast<double>(notifications->save.sessionStarts.size());
  std::filesystem::remove_all(folder);
}
BENCHMARK(LoadFullNotificationHistory)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
