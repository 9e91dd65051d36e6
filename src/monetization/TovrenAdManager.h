#pragma once
// The cross-promotion of the studio's other games: a short video of one of them in a panel of
// the start screen (TovrenAd), a tap opening its store page.
//
// The ad list comes from the promo server's "/configs" document (asked once per app start, with
// the last entity tag), the videos are downloaded one by one into "<data>/Tovren/<adId>", and
// "tovren.bin" keeps per game whether it was clicked and how often it was shown. A game that is
// installed, clicked or the running game itself is never shown.
//
// Everything from the server is outside input: an adId becomes a file name only when
// TovrenAdData::IsValidAdId allows it, the document and the videos are size-capped, and a video
// reaches its place only whole (written beside it off the main loop, then renamed).
#include <map>
#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/net/WebRequest.h"
#include "monetization/TovrenAdData.h"

class GameSave;
class TovrenAd;
class TovrenConfig;

class TovrenAdManager : public engine::Component {
  ENGINE_COMPONENT(TovrenAdManager)
 public:
  static constexpr int MAX_AD_SHOW_COUNT = 2147483647;
  static constexpr float AD_DELAY = 0.25f;
  static constexpr float REFRESH_DATA_INTERVAL = 5.0f;
  static constexpr float DOWNLOAD_ADS_INTERVAL = 7.0f;
  static constexpr float CHECK_ADS_EXIST_INTERVAL = 0.2f;
  static constexpr int SAVE_FILE_VERSION = 2;
  static constexpr const char* SAVE_FILE_NAME = "tovren.bin";
  static constexpr const char* LOADING_STEP_NAME = "TovrenAdManager";
  static constexpr const char* FOLDER = "Tovren";
  static constexpr const char* CANVAS_NAME = "Canvas";
  static constexpr std::size_t MAX_CONFIG_BYTES = 1u << 20;
  static constexpr std::size_t MAX_VIDEO_BYTES = 32u << 20;
  // Failed downloads of one video in one run before the loop leaves it for the next start.
  static constexpr int MAX_DOWNLOAD_TRIES = 3;
  // Characters of an error response's body that go into its error event.
  static constexpr std::size_t MAX_ERROR_BODY_CHARS = 1024;
  // A saved list longer than this is damaged.
  static constexpr int MAX_SAVED_ADS = 1000;

  static inline TovrenAdManager* instance = nullptr;

  TovrenConfig* config = nullptr;
  bool isEnabled = false;
  bool isOnline = false;
  std::vector<TovrenAdData> tovrenAdDataList;
  std::string storePath;
  std::string downloadPath;
  std::string eTag;
  bool hasReceivedConfigFromServer = false;
  engine::Ref<TovrenAd> ad;
  float downloadHandlerRemainingTimeForLoop = -1;
  bool isDownloadHandlerActive = false;
  engine::RoutineHandle onInitInternalRoutine;
  engine::RoutineHandle showGameAdRoutine;
  float timePassedFromInit = 0;
  int initCount = 0;
  // What every promo request starts from (the web client's timeouts); tests shorten them.
  engine::WebRequestOptions requestOptions;

  static void Reflect(engine::Fields<TovrenAdManager>& f);
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // The loading step; a second call does nothing.
  void Init();

  void ShowAd();
  void HideAd();
  static void OnImpression(const TovrenAdData& data);
  void OnClick(const TovrenAdData& data);
  // The video to play: the shipped one, else the downloaded one; empty when there is neither.
  static std::string GetAdFileLocation(const std::string& adId);
  // The panel could not play the ad's video. A downloaded one is deleted and counts as a failed
  // download (fetched again later, within MAX_DOWNLOAD_TRIES a run), so that it is not tried
  // again at every show; a shipped one stays.
  void OnVideoFailed(const std::string& adId);
  // Failed downloads of the ad's video in this run.
  int FailedDownloadCount(const std::string& adId) const;

  const TovrenAdData* GetNextAdForShow() const;
  const TovrenAdData* GetNextAdForDownload() const;
  bool IsAdAvailableToShow(const TovrenAdData& data) const;
  bool IsAdAvailableToDownload(const TovrenAdData& data) const;
  static bool IsAdFileExists(const std::string& adId);
  static std::string GetPlatform();
  static std::string GetGameId();
  // The promo server for the target store; empty when none is set.
  std::string GetServerAddress() const;
  // The request to "/configs" with its query.
  std::string GetConfigUrl() const;

  void OnInit();
  void OnStart();

 private:
  static bool IsAdStillWanted(const TovrenAdData& data);
  // Makes the download folder and removes what writes killed half-way left there.
  void PrepareFolder();
  void LoadData();
  bool ReadData(GameSave& save);
  void ResetData();
  void SaveData() const;
  void RefreshFlags(TovrenAdData& data) const;
  // Takes a document the server sent; false when it is not one.
  bool ApplyServerDocument(const std::string& body);
  void StartDownloadLoop();
  engine::WebRequestOptions OptionsFor(std::size_t maxBodyBytes) const;
  void ReportError(const char* routine, const engine::WebResponse& response) const;

  engine::Routine RefreshData();
  engine::Routine DownloadAds();
  // Downloads one video; false when the loop should pause before the next try.
  engine::Routine DownloadAd(std::string adId, bool* outOk);
  engine::Routine OnInitInternal();
  engine::Routine ShowGameAd(TovrenAdData data);
  TovrenAd* FindAd();
  void SetPanelActive(bool active);
  void SetPanelOpacity(float alpha);

  bool initialized_ = false;
  engine::RoutineHandle refreshRoutine_;
  engine::RoutineHandle downloadRoutine_;
  std::map<std::string, int> failedDownloads_;  // by adId, this run
};
