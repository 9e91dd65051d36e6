// Saves one file through the save queue, frame after frame, until it is killed. The kill test
// runs it and kills it at random moments. Usage: save_kill_writer DATA_FOLDER
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "helpers/KillPayload.h"
#include "persistence/GameSave.h"
#include "persistence/GameSaveManager.h"

namespace {

std::int32_t NextCounter() {
  if (!GameSave::Exists(kill_payload::FILE_NAME)) return 0;
  GameSave save(GameSave::Type::READ, -1);
  save.Load(kill_payload::FILE_NAME);
  std::int32_t counter = 0;
  return kill_payload::Check(save, counter) ? counter + 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  GameSave::SetDataFolder(argv[1]);
  engine::Runtime runtime;
  auto* manager =
      engine::GameObject::Create("GameSaveManager")->AddComponent<Internal::GameSaveManager>();
  manager->Init();
  for (std::int32_t counter = NextCounter();; ++counter) {
    GameSave save(GameSave::Type::WRITE, kill_payload::VERSION);
    kill_payload::Write(save, counter);
    save.Save(kill_payload::FILE_NAME);
    runtime.Step(1.0f / 60.0f);
  }
}
