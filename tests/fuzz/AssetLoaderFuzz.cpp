// Fuzz target for the JSON asset loader: the input is one asset file, loaded as a template, as a
// configuration asset and as a scene of the game's own component types. Whatever it holds, the
// loader must answer with an asset or a logged error, never crash, leak a half-built object or
// read out of bounds. Built with GAME_BUILD_FUZZ (the fuzz preset) and run by tools/fuzz.sh.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/AppConfig.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "progression/ProgressionConfig.h"

namespace {

std::string root;

void SetUpOnce() {
  if (!root.empty()) return;
  engine::Log::SetConsoleOutput(false);
  char pattern[] = "/tmp/asset-fuzz-XXXXXX";
  root = mkdtemp(pattern);
  engine::Assets::SetRoot(root);
  std::atexit([] { std::filesystem::remove_all(root); });
}

void PutAsset(const std::uint8_t* data, std::size_t size) {
  FILE* file = std::fopen((root + "/fuzz.json").c_str(), "wb");
  if (!file) std::abort();
  if (size) std::fwrite(data, 1, size, file);
  std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SetUpOnce();
  PutAsset(data, size);
  {
    engine::Runtime runtime;
    engine::Template loaded = engine::Assets::LoadTemplate("fuzz");
    if (loaded) engine::Instantiate(loaded);
    engine::Assets::LoadConfig<AppConfig>("fuzz");
    engine::Assets::LoadConfig<ProgressionConfig>("fuzz");
    runtime.StepFrames(1, 1.0f / 60.0f);
  }
  return 0;
}
