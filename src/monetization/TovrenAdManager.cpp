/*
 * Chooses a game to advertise, keeps its video on the device and shows it on the start screen. A
 * loading step restores the saved list, then one routine refreshes it from the server while
 * another fetches missing videos one at a time. Each level initialisation starts a routine that
 * waits for a showable ad and hands it to the panel; the level's start cancels it. All of them
 * share the ad list, which a refresh replaces whole, so a routine that waits must hold copies
 * rather than pointers into it.
 */
#include "monetization/TovrenAdManager.h"

// Sections: start-up · saved state · refresh · downloads · choice of ads · level flow ·
// panel and click · helpers.

#include <filesystem>
#include <system_error>

#include "core/App.h"
#include "core/EventManager.h"
#include "core/GameTime.h"
#include "core/ResourceManager.h"
#include "core/Singleton.h"
#include "core/events/CoreEvents.h"
#include "core/events/ProgressionEvents.h"
#include "engagement/SocialManager.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/WebClient.h"
#include "engine/platform/FileIo.h"
#include "engine/ui/OpacityGroup.h"
#include "monetization/AdManager.h"
#include "monetization/TovrenAd.h"
#include "monetization/TovrenAnalytics.h"
#include "monetization/TovrenConfig.h"
#include "persistence/GameSave.h"
#include "ui/screens/UiManager.h"
#include "utils/DFile.h"
#include "utils/DRandom.h"

using engine::Log;
using engine::Routine;
using engine::WebClient;
using engine::WebResult;

namespace fs = std::filesystem;

namespace {

// The same relative path serves the shipped data and the persistent folder, so a video has one
// name in both places.
std::string RelativeAdPath(const std::string& adId) {
  return std::string(TovrenAdManager::FOLDER) + "/" + adId;
}

bool IsRegularFile(const std::string& path) {
  std::error_code error;
  // The overload with an error code makes a missing or unreadable path answer false instead of
  // throwing.
  return fs::is_regular_file(path, error);
}

// A header value never carries a line break: a tag with one could add headers of its own.
std::string WithoutLineBreaks(std::string text) {
  std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
  return text;
}

std::string QueryEscaped(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: a byte above 127 would be negative as a signed char, which isalnum
  // does not accept and which would give a wrong table index below.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // High half first, then the low half: a space is 0x20 and becomes "%20", a plus is 0x2B and
      // becomes "%2B".
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

bool StartsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

}  // namespace

// --- start-up --------------------------------------------------------------------------------

void TovrenAdManager::Reflect(engine::Fields<TovrenAdManager>& f) {
  f.Add("config", &TovrenAdManager::config);
}

void TovrenAdManager::Awake() {
  Singleton::SetInstance(this, instance);
}

void TovrenAdManager::Start() {
  // Both switches need a config. Disabled means that Init is never queued, so no listener is
  // registered and no file is touched; offline still shows what is already on the device.
  isEnabled = config && config->Enable();
  isOnline = config && config->Online();
  initCount = 0;
  if (isEnabled)
    ResourceManager::instance->AddToLoadingQueue([this] { Init(); }, LOADING_STEP_NAME);
}

void TovrenAdManager::Update() {
  if (isDownloadHandlerActive) downloadHandlerRemainingTimeForLoop -= GameTime::UnscaledDeltaTime();
}

void TovrenAdManager::OnDestroy() {
  // Only the registered instance clears the hook, so destroying a duplicate does not disconnect
  // the live one.
  if (instance == this) {
    instance = nullptr;
    UiManager::showCrossPromotionAd = nullptr;
  }
}

void TovrenAdManager::Init() {
  // A second run would register the event listeners again and start a second refresh.
  if (initialized_) return;
  initialized_ = true;
  EventManager& events = *EventManager::instance;
  events.AddListener<Events::Core::Init>(this, [this] { OnInit(); });
  events.AddListener<Events::Progression::Start>(this, [this] { OnStart(); });
  UiManager::showCrossPromotionAd = [](bool shown) {
    // The hook captures no object and asks for the instance at each call, so it does nothing once
    // the manager is gone.
    if (!instance) return;
    shown ? instance->ShowAd() : instance->HideAd();
  };
  // Before the state loads: its first-start copies write temporary files of their own there.
  PrepareFolder();
  // The saved state has to be in place before the refresh starts, since the refresh sends the
  // saved tag, and before the download loop, which needs the saved address and list.
  LoadData();
  if (!isOnline) return;
  refreshRoutine_ = StartRoutine(RefreshData());
  StartDownloadLoop();
}

void TovrenAdManager::PrepareFolder() {
  std::error_code error;
  // An existing folder is not an error here, so this can run at every start.
  fs::create_directories(DFile::GetPersistentDataPath(FOLDER), error);
  if (error) {
    Log::Error("Cannot make the cross-promotion folder: " + error.message(), this);
  } else if (const int removed =
                 engine::FileIo::RemoveLeftoverTempFiles(DFile::GetPersistentDataPath(FOLDER));
             removed > 0) {
    // A download cut by the app's death stays a temporary file; it never counts as a video.
    Log::Warning("Removed " + std::to_string(removed) + " unfinished video downloads", this);
  }
}

// --- saved state -----------------------------------------------------------------------------

void TovrenAdManager::LoadData() {
  const GameSave::Loaded loaded =
      !GameSave::Exists(SAVE_FILE_NAME)
          ? GameSave::Loaded::NOTHING
          : GameSave::LoadFields(SAVE_FILE_NAME, [this](GameSave& save) { return ReadData(save); });
  // Nothing usable starts from the shipped defaults. A partly read save is written back at once,
  // so the fallback values become the stored ones; a whole one needs no write.
  if (loaded == GameSave::Loaded::NOTHING) {
    ResetData();
  } else if (loaded == GameSave::Loaded::PARTLY) {
    SaveData();
  }
}

// False for a layout this build does not read: an older version starts afresh. A field that
// cannot be read or is out of its domain falls back; the list keeps the ads read before damage.
bool TovrenAdManager::ReadData(GameSave& save) {
  // The fields have no names and are read by position, in the order SaveData writes them, so the
  // version must match before anything else is read.
  if (save.GetVersion() != SAVE_FILE_VERSION) return false;
  storePath = save.ReadString(config ? config->DefaultStorePath() : "");
  downloadPath = save.ReadString(config ? config->DefaultDownloadPath() : "");
  eTag = save.ReadString("");
  hasReceivedConfigFromServer = save.ReadBool(false);
  // adId, probability, three strings, clicked, showCount: 13 bytes at the least
  const int count = save.Checked(save.ReadCount(13), 0, [](int n) { return n <= MAX_SAVED_ADS; });
  tovrenAdDataList.clear();
  for (int i = 0; i < count && !save.IsDamaged(); ++i) {
    TovrenAdData data;
    const std::string adId = save.ReadString("");
    // A refused id becomes empty while the raw text is kept for the log. The entry is still read
    // to its end before it is skipped, otherwise the next one would start in the middle of this
    // one.
    data.adId = save.Checked(adId, std::string(), TovrenAdData::IsValidAdId);
    data.probability = save.ReadInt(1, [](int p) { return p >= 0; });
    data.gameName = save.ReadString("");
    data.gameId = save.ReadString("");
    data.gameStoreSuffix = save.ReadString("");
    data.clicked = save.ReadBool(false);
    data.showCount = save.ReadInt(0, [](int shown) { return shown >= 0; });
    if (save.IsDamaged()) break;  // a cut entry is not one
    if (data.adId.empty()) {
      Log::Error("Saved cross-promotion ad with adId \"" + adId + "\" refused", this);
      continue;
    }
    // The save does not hold these flags: games and files may have come or gone since it was
    // written.
    RefreshFlags(data);
    tovrenAdDataList.push_back(std::move(data));
  }
  return true;
}

void TovrenAdManager::ResetData() {
  storePath = config ? config->DefaultStorePath() : "";
  downloadPath = config ? config->DefaultDownloadPath() : "";
  hasReceivedConfigFromServer = false;
  eTag.clear();
  tovrenAdDataList.clear();
  std::vector<std::pair<std::string, std::string>> copies;
  // Works on a copy of each default, so clearing the history below does not alter the config.
  for (TovrenAdData data : config ? config->DefaultAdData() : std::vector<TovrenAdData>{}) {
    if (!TovrenAdData::IsValidAdId(data.adId)) {
      Log::Error("Default cross-promotion ad with adId \"" + data.adId + "\" refused", this);
      continue;
    }
    const std::string relative = RelativeAdPath(data.adId);
    const std::string shipped = DFile::GetStreamingDataPath(relative);
    const std::string copy = DFile::GetPersistentDataPath(relative);
    // Copies only what is shipped and not yet in the persistent folder, so a video already there
    // is not written again.
    if (IsRegularFile(shipped) && !IsRegularFile(copy)) copies.emplace_back(shipped, copy);
    data.clicked = false;
    data.showCount = 0;
    // A shipped video is found in its original place, so the ad can be shown before the copy has
    // finished.
    RefreshFlags(data);
    tovrenAdDataList.push_back(std::move(data));
  }
  if (!copies.empty()) {
    // File writes leave the main loop; each copy lands whole or not at all.
    engine::AsyncJobs::Run(
        [copies](std::string& error) {
          std::error_code ignored;
          bool all = true;
          for (const auto& [from, to] : copies) {
            fs::create_directories(fs::path(to).parent_path(), ignored);
            std::string why;
            if (!engine::FileIo::CopyAtomic(from, to, why)) {
              // One failed copy does not stop the rest; the reasons are collected into a single
              // message and the job as a whole counts as failed.
              error += why + "; ";
              all = false;
            }
          }
          return all;
        },
        [](const engine::JobState& job) {
          if (!job.succeeded)
            Log::Error("Copying the shipped cross-promotion videos failed: " + job.error);
        });
  }
  SaveData();
}

// Order and types must mirror ReadData exactly. A change to the layout needs a new
// SAVE_FILE_VERSION, or an old file would be read with its fields shifted.
void TovrenAdManager::SaveData() const {
  GameSave save(GameSave::Type::WRITE, SAVE_FILE_VERSION);
  save.WriteString(storePath);
  save.WriteString(downloadPath);
  save.WriteString(eTag);
  save.WriteBool(hasReceivedConfigFromServer);
  save.WriteInt(static_cast<int>(tovrenAdDataList.size()));
  for (const TovrenAdData& data : tovrenAdDataList) {
    save.WriteString(data.adId);
    save.WriteInt(data.probability);
    save.WriteString(data.gameName);
    save.WriteString(data.gameId);
    save.WriteString(data.gameStoreSuffix);
    save.WriteBool(data.clicked);
    save.WriteInt(data.showCount);
  }
  save.Save(SAVE_FILE_NAME);
}

void TovrenAdManager::RefreshFlags(TovrenAdData& data) const {
  // Asks by game for the installation and by ad for the file, so two ads of one game share the
  // first answer but not the second.
  data.installed = SocialManager::IsGameInstalled(data.gameId);
  data.adFileExisted = IsAdFileExists(data.adId);
}

// --- refresh ---------------------------------------------------------------------------------

Routine TovrenAdManager::RefreshData() {
  const std::string url = GetConfigUrl();
  if (url.empty()) co_return;
  // Only a request that got no proper answer is repeated. Any HTTP status, even an error, ends the
  // loop for this run.
  for (;;) {
    engine::WebRequestOptions options = OptionsFor(MAX_CONFIG_BYTES);
    const std::string tag = WithoutLineBreaks(eTag);
    // Sends the tag of the last accepted document, so the server can answer 304 without a body.
    // With no tag the full document is requested.
    if (!tag.empty()) options.headers.emplace_back("If-None-Match", tag);
    engine::WebRequest request = WebClient::Get(url, options);
    const engine::JobHandle job = request.job();
    co_await job;
    const engine::WebResponse& response = request.response();
    if (response.result == WebResult::Ok) {
      if (response.status == 200) {
        const std::string newTag = WithoutLineBreaks(std::string(response.Header("ETag")));
        if (ApplyServerDocument(response.body)) {
          // Kept only with a document taken: a tag of a refused one would earn 304s for good.
          if (!newTag.empty()) eTag = newTag;
          Log::Info("Cross-promotion configuration received: " +
                        std::to_string(tovrenAdDataList.size()) + " ads, ETag " + eTag,
                    this);
          hasReceivedConfigFromServer = true;
          // The new list is saved together with its tag, so the next start does not pair the tag
          // with an older list.
          SaveData();
          // Needed for the first document of an installation: the attempt in Init stopped because
          // no configuration had been received. A loop already running is left alone.
          StartDownloadLoop();
        }
      } else if (response.status == 304) {
        // The list restored from the save stays in force.
        Log::Info("Cross-promotion configuration unchanged (304)", this);
      } else {
        ReportError("RefreshData", response);
      }
      break;
    }
    Log::Warning(std::string("Cross-promotion configuration: ") +
                     engine::ToString(response.result) + " (" + response.error + "); trying again",
                 this);
    co_await engine::WaitForSeconds{REFRESH_DATA_INTERVAL};
  }
  // Cuts short a pause of the download loop, so it looks for its next ad at once with the
  // refreshed list.
  downloadHandlerRemainingTimeForLoop = -1;
}

bool TovrenAdManager::ApplyServerDocument(const std::string& body) {
  std::string error;
  std::optional<TovrenServerDocument> document = TovrenDocument::Parse(body, error);
  // The text is parsed completely before any member changes, so a refused document leaves the
  // addresses and the list as they were.
  if (!document) {
    Log::Error("Cross-promotion configuration refused: " + error, this);
    TovrenAnalytics::OnError("RefreshData\n200 \n " + error + "\n");
    return false;
  }
  // A key missing from the document keeps the current value; only a present one replaces it.
  if (document->storePath) storePath = *document->storePath;
  if (document->downloadPath) downloadPath = *document->downloadPath;
  if (!document->ads) return true;
  std::vector<TovrenAdData> list = std::move(*document->ads);
  for (TovrenAdData& data : list) {
    for (const TovrenAdData& old : tovrenAdDataList) {
      // History is carried over by game, not by ad: a game clicked under its old video stays
      // clicked when the server gives it a new adId. A game that is not in the old list starts at
      // zero shows.
      if (old.gameId != data.gameId) continue;
      data.clicked = old.clicked;
      data.showCount = old.showCount;
      break;
    }
    RefreshFlags(data);
  }
  // Ads missing from the document disappear here, and pointers into the old list become invalid.
  tovrenAdDataList = std::move(list);
  return true;
}

// --- downloads -------------------------------------------------------------------------------

void TovrenAdManager::StartDownloadLoop() {
  // Does nothing while a loop is active, so the callers need not know whether one runs. Without a
  // received configuration or a download address there is nothing to start.
  if (isDownloadHandlerActive || !hasReceivedConfigFromServer || downloadPath.empty()) return;
  if (!StartsWith(downloadPath, "https://")) {
    Log::Error("Cross-promotion download address \"" + downloadPath + "\" is not https", this);
    return;
  }
  downloadRoutine_ = StartRoutine(DownloadAds());
}

Routine TovrenAdManager::DownloadAds() {
  isDownloadHandlerActive = true;
  downloadHandlerRemainingTimeForLoop = -1;
  for (;;) {
    if (downloadHandlerRemainingTimeForLoop < 0) {
      const TovrenAdData* next = GetNextAdForDownload();
      // With no ad left to fetch the loop ends; a new document or a video that fails to decode can
      // start another one.
      if (!next) break;
      // The id is copied because a refresh may replace the list during the download, leaving the
      // pointer dangling.
      const std::string adId = next->adId;
      bool ok = false;
      co_await DownloadAd(adId, &ok);
      // Counted for each ad separately, so one refused video uses up its own tries and not those
      // of the others.
      if (!ok) ++failedDownloads_[adId];
      // A failure of any kind pauses the loop, so an ad the server keeps refusing is not asked
      // for again at once (and at most MAX_DOWNLOAD_TRIES times a run).
      downloadHandlerRemainingTimeForLoop = ok ? -1 : DOWNLOAD_ADS_INTERVAL;
    }
    downloadHandlerRemainingTimeForLoop -= GameTime::UnscaledDeltaTime();
    co_await engine::EndOfFrame{};
  }
  isDownloadHandlerActive = false;
}

// The result flag starts false at the caller and is set only at the very end, so each early return
// counts as a failure. The id is taken by value because the routine outlives a single frame.
Routine TovrenAdManager::DownloadAd(std::string adId, bool* outOk) {
  // The id is appended as it is, so the address must already end with any separator the server
  // expects.
  engine::WebRequest request = WebClient::Get(downloadPath + adId, OptionsFor(MAX_VIDEO_BYTES));
  const engine::JobHandle job = request.job();
  co_await job;
  const engine::WebResponse& response = request.response();
  if (response.result != WebResult::Ok) {
    Log::Warning("Cross-promotion video \"" + adId + "\": " + engine::ToString(response.result) +
                     " (" + response.error + ")",
                 this);
    co_return;
  }
  if (response.status != 200) {
    ReportError("DownloadAds", response);
    co_return;
  }
  // A 200 without content would otherwise be stored as a file and count as an existing video.
  if (response.body.empty()) {
    Log::Error("Cross-promotion video \"" + adId + "\" came empty; not kept", this);
    co_return;
  }
  // adId passed IsValidAdId when it entered the list: the file stays in the download folder.
  std::vector<std::uint8_t> bytes(response.body.begin(), response.body.end());
  // The write runs as a job and is awaited, so the ad is marked as present only after the file has
  // landed.
  engine::JobHandle write = engine::FileIo::WriteAtomicAsync(
      DFile::GetPersistentDataPath(RelativeAdPath(adId)), std::move(bytes));
  co_await write;
  if (!write->succeeded) {
    Log::Error("Cross-promotion video \"" + adId + "\" could not be written: " + write->error,
               this);
    TovrenAnalytics::OnError("DownloadAds\nwrite \n " + write->error + "\n");
    co_return;
  }
  Log::Info("Cross-promotion video \"" + adId + "\" downloaded (" +
                std::to_string(response.body.size()) + " bytes)",
            this);
  // Searches the current list, which may have changed during the download, and marks every entry
  // that uses this video.
  for (TovrenAdData& data : tovrenAdDataList) {
    if (data.adId == adId) data.adFileExisted = true;
  }
  SaveData();
  *outOk = true;
}

void TovrenAdManager::OnVideoFailed(const std::string& adId) {
  if (!TovrenAdData::IsValidAdId(adId)) return;
  const std::string downloaded = DFile::GetPersistentDataPath(RelativeAdPath(adId));
  // A shipped video takes precedence over a downloaded one. When the shipped file is the one
  // playing, or no file exists, there is nothing to delete or fetch again.
  if (GetAdFileLocation(adId) != downloaded) return;
  std::error_code ec;
  fs::remove(downloaded, ec);
  // Counts as a failed try, so a video that arrives well but does not decode is not fetched
  // endlessly.
  ++failedDownloads_[adId];
  Log::Error("Cross-promotion video \"" + adId + "\" does not decode; deleted" +
                 (ec ? " (not removed: " + ec.message() + ")" : std::string()),
             this);
  TovrenAnalytics::OnError("DownloadAds\ndecode \n " + adId + "\n");
  for (TovrenAdData& data : tovrenAdDataList) {
    // Once the file is gone the flag turns false, which makes the ad a candidate for download
    // again.
    if (data.adId == adId) RefreshFlags(data);
  }
  // The loop may have ended long ago, when no video was missing.
  StartDownloadLoop();
}

int TovrenAdManager::FailedDownloadCount(const std::string& adId) const {
  // An ad without an entry has not failed in this run; looking it up this way adds none.
  auto failed = failedDownloads_.find(adId);
  return failed == failedDownloads_.end() ? 0 : failed->second;
}

// --- choice of ads ---------------------------------------------------------------------------

// Neither clicked, shown to the end of its count, installed, nor this game itself.
bool TovrenAdManager::IsAdStillWanted(const TovrenAdData& data) {
  // Every condition excludes by itself, and both showing and downloading build on it, so no video
  // is fetched for an ad that could not be shown.
  return !data.clicked && data.showCount < MAX_AD_SHOW_COUNT && !data.installed &&
         data.gameId != SocialManager::PACKAGE_ID;
}

bool TovrenAdManager::IsAdAvailableToShow(const TovrenAdData& data) const {
  return IsAdStillWanted(data) && data.adFileExisted;
}

bool TovrenAdManager::IsAdAvailableToDownload(const TovrenAdData& data) const {
  return IsAdStillWanted(data) && !data.adFileExisted;
}

const TovrenAdData* TovrenAdManager::GetNextAdForDownload() const {
  const TovrenAdData* best = nullptr;
  for (const TovrenAdData& data : tovrenAdDataList) {
    // A weight of zero or less takes an ad out of downloading as well as showing.
    if (!IsAdAvailableToDownload(data) || data.probability <= 0) continue;
    if (FailedDownloadCount(data.adId) >= MAX_DOWNLOAD_TRIES) continue;
    // The strict comparison lets the earlier entry win a tie: with weights 2, 5, 5 the second
    // entry is fetched first.
    if (!best || data.probability > best->probability) best = &data;
  }
  return best;
}

const TovrenAdData* TovrenAdManager::GetNextAdForShow() const {
  std::vector<int> weights;
  bool any = false;
  for (const TovrenAdData& data : tovrenAdDataList) {
    const int weight = IsAdAvailableToShow(data) ? data.probability : 0;
    // Unfit ads get a zero instead of being left out, because the drawn index is used directly on
    // the ad list. With weights 4, 0, 2, index 2 has to mean the third ad.
    weights.push_back(weight > 0 ? weight : 0);
    any = any || weight > 0;
  }
  // Returns before drawing when no weight is positive, so the draw has at least one ad to choose.
  if (!any) return nullptr;
  const int index = DRandom::Index(std::span<const int>(weights));
  return index < 0 ? nullptr : &tovrenAdDataList[static_cast<std::size_t>(index)];
}

// Asked for every ad at each load and refresh: a look at the file, not a read of the video.
bool TovrenAdManager::IsAdFileExists(const std::string& adId) {
  return !GetAdFileLocation(adId).empty();
}

std::string TovrenAdManager::GetAdFileLocation(const std::string& adId) {
  // The check comes before any path is built, so a bad id cannot point outside the folder.
  if (!TovrenAdData::IsValidAdId(adId)) return "";
  const std::string relative = RelativeAdPath(adId);
  // The shipped file is tried first and the persistent one second; OnVideoFailed relies on this
  // order.
  for (const std::string& path :
       {DFile::GetStreamingDataPath(relative), DFile::GetPersistentDataPath(relative)}) {
    if (IsRegularFile(path)) return path;
  }
  return "";
}

// --- level flow ------------------------------------------------------------------------------

void TovrenAdManager::OnInit() {
  ++initCount;
  // Ends the wait begun by the previous initialisation, so two levels in a row do not both bring
  // up an ad.
  StopRoutine(onInitInternalRoutine);
  onInitInternalRoutine = StartRoutine(OnInitInternal());
}

Routine TovrenAdManager::OnInitInternal() {
  // The panel belongs to the scene and may not exist yet, so it is searched for once a frame until
  // found. A reference that is still valid skips the search.
  while (!ad.get()) {
    co_await engine::NextFrame{};
    ad = engine::Ref<TovrenAd>(FindAd());
  }
  // Hidden before the conditions below are tested, so every early exit leaves no panel on screen.
  SetPanelActive(false);
  if (!App::IsCrossPromotionEnabled() || App::IsRecordMode()) co_return;
  if (App::GetTargetStore() == App::Store::GOOGLE_PLAY && App::AreBannerAdsEnabled()) {
    const int increment = App::GetCrossPromotionLevelIncrement();
    // Without an increment the banner keeps its place on every level.
    if (increment <= 0 || initCount % increment != 0) co_return;
  }
  timePassedFromInit = 0;
  // While videos are still being downloaded it is worth asking again; once the loop has ended no
  // further video will arrive, and this level goes without an ad.
  while (!GetNextAdForShow()) {
    if (!isDownloadHandlerActive) co_return;
    co_await engine::WaitForSecondsRealtime{CHECK_ADS_EXIST_INTERVAL};
    // Waiting for a video counts towards AD_DELAY, so an ad that came late is not held back by the
    // full delay again.
    timePassedFromInit += CHECK_ADS_EXIST_INTERVAL;
  }
  auto delayOver = [] {
    return !AdManager::instance || AdManager::instance->IsLessAggressiveAdsDelayOver();
  };
  co_await engine::WaitUntil{delayOver};
  // Chosen afresh after the wait, since the list may have been replaced meanwhile; there may also
  // be nothing left to show.
  const TovrenAdData* data = GetNextAdForShow();
  if (!data) co_return;
  showGameAdRoutine = StartRoutine(ShowGameAd(*data));
}

// Takes the ad by value: the routine waits several times, and the list entry may be gone by then.
Routine TovrenAdManager::ShowGameAd(TovrenAdData data) {
  TovrenAnalytics::OnTovrenAdReady(data);
  if (TovrenAd* view = ad.get()) view->Init(data);
  co_await engine::NextFrame{};
  // Only the rest of the delay is waited out: if polling has already used it up, the loop does not
  // run.
  while (timePassedFromInit < AD_DELAY) {
    timePassedFromInit += GameTime::UnscaledDeltaTime();
    co_await engine::EndOfFrame{};
  }
  // Fetched again after the waits, as the panel may have been destroyed with its scene.
  TovrenAd* view = ad.get();
  if (!view) co_return;
  // Some levels open on another screen than the start menu (a challenge's ready screen): the
  // panel has nothing to show on there, and the game counts no show.
  engine::Transform* holder = view->transform().parent();
  if (holder && !holder->gameObject().activeInHierarchy()) co_return;
  for (TovrenAdData& entry : tovrenAdDataList) {
    // Entries of the same game count together, and none goes above the limit.
    if (entry.gameId == data.gameId && entry.showCount < MAX_AD_SHOW_COUNT) ++entry.showCount;
  }
  // The count is stored before the panel opens, so closing the app during the ad does not give the
  // show back.
  SaveData();
  SetPanelActive(true);
  view->Show();
}

void TovrenAdManager::OnStart() {
  // Both routines must end, otherwise a delay still running could open the panel after the level
  // has begun.
  StopRoutine(onInitInternalRoutine);
  StopRoutine(showGameAdRoutine);
  onInitInternalRoutine = {};
  showGameAdRoutine = {};
  if (ad.get()) SetPanelActive(false);
}

// --- panel and click -------------------------------------------------------------------------

TovrenAd* TovrenAdManager::FindAd() {
  engine::GameObject* canvas = engine::GameObject::Find(CANVAS_NAME);
  return canvas ? canvas->GetComponentInChildren<TovrenAd>(true) : nullptr;
}

void TovrenAdManager::SetPanelActive(bool active) {
  if (TovrenAd* view = ad.get()) view->gameObject()->SetActive(active);
}

void TovrenAdManager::ShowAd() {
  SetPanelOpacity(1);
}

void TovrenAdManager::HideAd() {
  SetPanelOpacity(0);
}

// Changes only opacity and taps, not whether the panel is active, so showing it again does not
// open a panel that has no ad.
void TovrenAdManager::SetPanelOpacity(float alpha) {
  if (!isEnabled) return;
  TovrenAd* view = ad.get();
  auto* group = view ? view->gameObject()->GetComponent<engine::OpacityGroup>() : nullptr;
  if (!group) return;
  group->alpha = alpha;
  group->hitTest = alpha > 0;  // a hidden panel takes no taps
}

void TovrenAdManager::OnImpression(const TovrenAdData& data) {
  TovrenAnalytics::OnTovrenAdImpression(data);
}

void TovrenAdManager::OnClick(const TovrenAdData& data) {
  for (TovrenAdData& entry : tovrenAdDataList) {
    // Marks the whole game, which removes each of its ads from both showing and downloading.
    if (entry.gameId == data.gameId) entry.clicked = true;
  }
  // Saved before the store page opens, since the app may not come back from there.
  SaveData();
  TovrenAnalytics::OnTovrenAdClick(data);
  SetPanelActive(false);
  SocialManager::OpenStorePage(data.gameStoreSuffix);
}

// --- helpers ---------------------------------------------------------------------------------

std::string TovrenAdManager::GetPlatform() {
  switch (App::GetTargetStore()) {
    case App::Store::APP_STORE:
      return "AppStore";
    case App::Store::GOOGLE_PLAY:
      return "GooglePlay";
    case App::Store::CAFE_BAZAAR:
      return "CafeBazaar";
    case App::Store::MYKET:
      return "Myket";
    default:
      return "Undefined";
  }
}

std::string TovrenAdManager::GetGameId() {
  return SocialManager::PACKAGE_ID;
}

std::string TovrenAdManager::GetServerAddress() const {
  if (!config) return "";
  const App::Store store = App::GetTargetStore();
  // Two of the stores are served from the second address; every other one, the undefined store
  // included, uses the first.
  const bool second = store == App::Store::CAFE_BAZAAR || store == App::Store::MYKET;
  return second ? config->secondConfigServerAddress : config->configServerAddress;
}

std::string TovrenAdManager::GetConfigUrl() const {
  const std::string server = GetServerAddress();
  if (server.empty()) return "";
  if (!StartsWith(server, "https://")) {
    Log::Error("Cross-promotion server \"" + server + "\" is not https; not asked", this);
    return "";
  }
  // Each value is escaped separately, so a character such as '&' in a version cannot start a
  // parameter of its own.
  return server + "/configs?app=" + QueryEscaped(GetGameId()) +
         "&ver=" + QueryEscaped(App::GetVersion()) + "&plt=" + QueryEscaped(GetPlatform());
}

engine::WebRequestOptions TovrenAdManager::OptionsFor(std::size_t maxBodyBytes) const {
  engine::WebRequestOptions options = requestOptions;
  // Set here whatever the shared options say, so both the configuration and the videos travel over
  // https.
  options.allowPlainHttp = false;
  options.maxBodyBytes = maxBodyBytes;
  // A development certificate file is honoured only when no store is set, so a store build ignores
  // it even if the config still names one.
  if (config && !config->developmentCaFile.empty() &&
      App::GetTargetStore() == App::Store::UNDEFINED) {
    options.caFile = config->developmentCaFile;
  }
  return options;
}

void TovrenAdManager::ReportError(const char* routine, const engine::WebResponse& response) const {
  Log::Error(
      std::string("Cross-promotion ") + routine + ": status " + std::to_string(response.status),
      this);
  // An error page may be as long as a video: analytics gets its start.
  const std::string body = response.body.substr(0, MAX_ERROR_BODY_CHARS);
  // The routine's name, the status, the start of the body and the transport error go out as one
  // text, separated by line breaks.
  TovrenAnalytics::OnError(std::string(routine) + "\n" + std::to_string(response.status) + " \n " +
                           body + "\n" + response.error);
}

ENGINE_REGISTER_COMPONENT(TovrenAdManager)
