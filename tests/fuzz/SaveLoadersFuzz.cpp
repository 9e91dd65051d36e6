// Fuzz target for every loader of a save file. The input's first byte picks the file, the second
// whether the rest is the file alone, the file and its backup, or the file and a backup of its
// own (the rest cut in two). Whatever the bytes, the loader must finish, stay in bounds and leave
// its owner with values in their domain; what it saves then must be a good file, which the next
// load reads back to the same state without an error. Built with GAME_BUILD_FUZZ (the fuzz
// preset) and run by tools/fuzz.sh.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analytics/AbTest.h"
#include "core/EventManager.h"
#include "core/MessageManager.h"
#include "core/ResourceManager.h"
#include "engagement/NotificationManager.h"
#include "engine/core/AsyncJob.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/DataFolders.h"
#include "engine/platform/LocalClock.h"
#include "monetization/TovrenAdData.h"
#include "monetization/TovrenAdManager.h"
#include "persistence/GameSave.h"
#include "persistence/GameSaveManager.h"
#include "persistence/RetentionManager.h"
#include "persistence/SessionManager.h"
#include "progression/ChallengesManager.h"
#include "progression/GemManager.h"
#include "progression/LevelManager.h"
#include "progression/OfferManager.h"
#include "progression/ScoreManager.h"

namespace {

using engine::LocalClock;

// One owner of a save file: how to load it, whether its values are in their domain, and its
// state as text, to compare two loads.
struct Loader {
  const char* file;
  std::function<void()> load;
  std::function<bool()> inDomain;
  std::function<std::string()> state;
};

// Built once by TheWorld and shared by every input, so whatever one input leaves in the managers,
// the save queue or the error list is still there for the next. That is why the entry point
// flushes and clears around each load.
struct World {
  std::string folder;
  std::unique_ptr<engine::Runtime> runtime;
  engine::GameObject* managers = nullptr;
  Internal::GameSaveManager* saves = nullptr;
  std::vector<Loader> loaders;
  std::vector<std::string> errors;  // the errors logged since the last Clear
};

// A comma follows each value, the last one too, so neighbouring numbers cannot run together: {1,
// 23} gives "1,23," and {12, 3} gives "12,3,". Bools come out as 0 or 1.
std::string Join(std::initializer_list<long long> values) {
  std::string out;
  for (long long v : values) out += std::to_string(v) + ",";
  return out;
}

template <class T>
T* Add(World& world) {
  return world.managers->AddComponent<T>();
}

// Replaced at each load of tovren.bin. The loader's lambdas read this global instead of capturing
// a pointer, which would dangle after the next BootTovren.
TovrenAdManager* tovren = nullptr;

// Loads by starting over: the old component goes, a frame passes, and a new one runs Init. Two
// loads can then agree only through what is on the disk, not through fields left over in memory.
// isOnline has to be false before Init, which would otherwise start with the component's own
// setting.
void BootTovren(World& world) {
  if (tovren) engine::Destroy(tovren->gameObject());
  world.runtime->StepFrames(1, 1.0f / 60.0f);
  tovren = engine::GameObject::Create("Tovren")->AddComponent<TovrenAdManager>();
  tovren->isOnline = false;
  tovren->Init();
}

// The order of the entries is part of the input format, since the first byte is taken modulo their
// number. With ten entries, a first byte of 13 picks index 3, challenges.bin; adding or moving an
// entry changes what stored inputs exercise.
std::vector<Loader> MakeLoaders(World& world) {
  auto* levels = Add<LevelManager>(world);
  auto* scores = Add<ScoreManager>(world);
  auto* gems = Add<GemManager>(world);
  auto* challenges = Add<ChallengesManager>(world);
  challenges->Init();
  auto* offers = Add<OfferManager>(world);
  auto* sessions = Add<SessionManager>(world);
  auto* retention = Add<RetentionManager>(world);
  auto* notifications = Add<NotificationManager>(world);
  auto* abTest = Add<AbTest>(world);
  World* w = &world;
  return {
      {"progress.bin", [levels] { levels->Load(); },
       [levels] {
         // Level numbers count from 1, while the progress is a percentage with both ends allowed.
         return levels->commonLevelNumber >= 1 && levels->bonusLevelNumber >= 1 &&
                levels->currentLevelMaxProgressPercent >= 0 &&
                levels->currentLevelMaxProgressPercent <= 100;
       },
       [levels] {
         return Join({levels->commonLevelNumber, levels->currentLevelMaxProgressPercent,
                      levels->bonusLevelNumber});
       }},
      {"score.bin", [scores] { scores->Load(); },
       [scores] { return scores->score >= 0 && scores->highscore >= 0; },
       [scores] {
         return Join({scores->score, scores->highscore});
       }},
      {"gems.bin", [gems] { gems->Load(); }, [gems] { return gems->gemCount >= 0; },
       [gems] { return Join({gems->gemCount}); }},
      {"challenges.bin", [challenges] { challenges->Load(); }, [] { return true; },
       [challenges] {
         // Challenges are reached by index and dereferenced unchecked, so Init has to have run
         // before any state is taken; MakeLoaders calls it right after adding the component.
         std::string out = Join({challenges->HasAnyChallengeBeenPlayed()});
         for (int i = 0; i < ChallengesManager::CHALLENGE_COUNT; ++i) {
           out += Join({challenges->GetChallenge(i)->IsFinishedOnce(),
                        challenges->GetChallenge(i)->IsSpecialUnlockConditionComplete()});
         }
         return out;
       }},
      {"offers.bin", [offers] { offers->Load(); },
       [offers] {
         return offers->nextRateOfferTryLevel >= 0 && offers->nextInstagramOfferTryLevel >= 0;
       },
       [offers] {
         return Join({offers->shouldTryToShowRateOffer, offers->nextRateOfferTryLevel,
                      offers->shouldTryToShowInstagramOffer, offers->nextInstagramOfferTryLevel});
       }},
      {"session.bin", [sessions] { sessions->Load(); },
       [sessions] { return sessions->sessionNum >= 0; },
       [sessions] { return Join({sessions->sessionNum}); }},
      {"retention.bin", [retention] { retention->Load(); },
       [retention] { return retention->GetConsecutiveDayCount() >= 1; },
       [retention] {
         return Join({LocalClock::ToTicks(retention->firstTime),
                      LocalClock::ToTicks(retention->consecutiveStartTime),
                      retention->GetConsecutiveDayCount()});
       }},
      {"notifications.bin", [notifications] { notifications->Load(); },
       [notifications] {
         const auto& save = notifications->save;
         // The limit is the number of entries a file of the largest accepted size could hold at
         // eight bytes each, so a list longer than that cannot have come from the file.
         return save.contentIndex >= 0 && save.contentSeed >= 0 &&
                save.sessionStarts.size() <= (GameSave::MAX_FILE_SIZE / 8);
       },
       [notifications] {
         const auto& save = notifications->save;
         std::string out =
             Join({save.authorizationRequested, save.authorizationFirstTimeAnalyticsSent,
                   save.authorized, save.contentIndex, save.contentSeed});
         for (const auto& n : save.notifications) {
           out += Join({static_cast<int>(n.type), n.id, n.dateTime}) + n.contextId + "|" +
                  n.contentId + "|";
         }
         for (auto t : save.sessionStarts) out += Join({t});
         // Marks where one list of times ends and the next begins. Without it, a 5 in
         // sessionStarts alone and a 5 in deliveredTimes alone would both read "5,"; with it they
         // give "5,;" and ";5,".
         out += ";";
         for (auto t : save.deliveredTimes) out += Join({t});
         return out;
       }},
      {"test.bin", [] { AbTest::Initialize(); }, [] { return true; },
       [abTest] {
         std::string out;
         // Walks the keys in their kept order, so a changed order counts as a changed state. The
         // at() call also demands that each ordered key has a saved value: a missing one throws,
         // and nothing here catches it.
         for (const std::string& key : abTest->keyOrder) {
           const auto& value = abTest->savedValues.at(key);
           out += key + "=" + value.variant + Join({value.newUser});
         }
         return out;
       }},
      {"tovren.bin", [w] { BootTovren(*w); },
       [] {
         for (const TovrenAdData& ad : tovren->tovrenAdDataList) {
           if (!TovrenAdData::IsValidAdId(ad.adId) || ad.showCount < 0) return false;
         }
         return true;
       },
       [] {
         std::string out = tovren->storePath + "|" + tovren->downloadPath + "|" + tovren->eTag +
                           Join({tovren->hasReceivedConfigFromServer});
         // Covers the local counters, clicked and showCount, as well as the ad's description, so
         // losing either between two loads shows up as a difference.
         for (const TovrenAdData& ad : tovren->tovrenAdDataList) {
           out += ad.adId + "|" + ad.gameName + "|" + ad.gameId + "|" + ad.gameStoreSuffix +
                  Join({ad.probability, ad.clicked, ad.showCount});
         }
         return out;
       }},
  };
}

World& TheWorld() {
  // The lambda runs on the first call only, and the World is never deleted, so the sink's captured
  // pointer stays valid until the process ends.
  static World* world = [] {
    auto* w = new World;
    engine::Log::SetConsoleOutput(false);
    engine::Log::AddSink([w](const engine::LogEntry& e) {
      if (e.level == engine::LogLevel::Error) w->errors.push_back(e.message);
    });
    // In memory where the system has it: every input writes files, each flushed to the disk.
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    // mkdtemp overwrites the X's in place, so it needs a writable buffer, and pattern holds the
    // real folder name afterwards.
    std::string pattern = (base / "save-loaders-XXXXXX").string();
    if (!mkdtemp(pattern.data())) abort();
    w->folder = pattern;
    // std::atexit takes a plain function pointer, so its lambda cannot capture and needs a static
    // to read. Being constructed before the handler is registered, the string is destroyed only
    // after the handler has run.
    static std::string folder = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    });
    // Set before any manager exists, so that no load or save can touch the real data folder.
    engine::DataFolders::setPersistent(w->folder);
    // The clock stands still, so a state that depends on the current time cannot differ between
    // the two loads of one input.
    LocalClock::SetNow([] { return std::time_t{1780000000}; });
    w->runtime = std::make_unique<engine::Runtime>();
    w->managers = engine::GameObject::Create("Managers");
    Add<EventManager>(*w);
    Add<MessageManager>(*w);
    Add<ResourceManager>(*w);
    w->saves = Add<Internal::GameSaveManager>(*w);
    w->saves->Init();
    w->loaders = MakeLoaders(*w);
    return w;
  }();
  return *world;
}

// Writes straight to the save's path, past the save queue. A save still queued could overwrite
// these bytes, so FlushSaves has to come first. A size of 0 leaves an empty file, which is an
// input worth loading too.
void Put(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(GameSave::GetSaveFilePath(name), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Alternates between finishing background jobs and stepping a frame, until nothing is queued or
// being written. At least one frame runs even when the queue starts out empty, and 50 frames
// without an end count as a hang.
void FlushSaves(World& world) {
  for (int frame = 0; frame < 50; ++frame) {
    engine::AsyncJobs::WaitAll();
    world.runtime->StepFrames(1, 1.0f / 60.0f);
    if (world.saves->saveQueue().empty() && !world.saves->writing()) return;
  }
  abort();  // the queue never emptied
}

// Matches by substring, so an error about the backup counts as well: its name is the file's name
// with a suffix. Errors that do not mention the file are ignored.
bool ErrorNames(const World& world, const std::string& file) {
  for (const std::string& e : world.errors) {
    if (e.find(file) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Both selector bytes are required, but the rest may be empty.
  if (size < 2) return 0;
  World& world = TheWorld();
  const Loader& loader = world.loaders[data[0] % world.loaders.size()];
  const int mode = data[1] % 3;
  const std::uint8_t* rest = data + 2;
  const std::size_t restSize = size - 2;
  const std::string backup = std::string(loader.file) + GameSave::BACKUP_SUFFIX;

  // Saves queued by the previous input must land before the files are replaced, or they would
  // overwrite this input's bytes.
  FlushSaves(world);
  GameSave::Delete(loader.file);
  // With 9 input bytes, 7 remain. Mode 2 gives the file 3 and the backup the other 4; mode 1 gives
  // all 7 to both; mode 0 writes the 7 to the file alone.
  const std::size_t fileSize = mode == 2 ? restSize / 2 : restSize;
  Put(loader.file, rest, fileSize);
  if (mode == 1) Put(backup, rest, restSize);
  if (mode == 2) Put(backup, rest + fileSize, restSize - fileSize);

  // Errors logged by this first load are accepted, since the bytes may well be damaged. Only the
  // values it leaves are judged.
  loader.load();
  if (!loader.inDomain()) abort();
  // Taken before the flush, so it is the state straight after loading. The flush then puts any
  // save the load asked for on the disk, where the second load will find it.
  const std::string first = loader.state();
  FlushSaves(world);

  // What the load left on the disk is good: read again, it gives the same state, quietly.
  world.errors.clear();
  loader.load();
  if (ErrorNames(world, loader.file)) {
    for (const std::string& e : world.errors) std::fprintf(stderr, "%s\n", e.c_str());
    abort();
  }
  if (loader.state() != first) {
    std::fprintf(stderr, "%s: %s then %s\n", loader.file, first.c_str(), loader.state().c_str());
    abort();
  }
  // Leaves the shared world with an idle queue and no collected errors for the next input.
  FlushSaves(world);
  world.errors.clear();
  return 0;
}
