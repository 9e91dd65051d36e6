// The promo list and videos from the server, kept in "tovren.bin"; the server's input treated as
// hostile; and the panel's turn on the start screen.
#include "monetization/TovrenAdManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/EventManager.h"
#include "core/events/CoreEvents.h"
#include "core/events/ProgressionEvents.h"
#include "engine/platform/FileIo.h"
#include "persistence/GameSave.h"
#include "src/monetization/TovrenFixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Bytes;
using tovren_test::TovrenTest;

// The save's content in file order, so that tests can check what is on disk apart from the
// manager's memory.
struct SavedState {
  int version = 0;
  std::string storePath, downloadPath, eTag;
  bool received = false;
  std::vector<TovrenAdData> ads;
};

// The format has no field names, so these reads must follow the same order and types as WriteSave
// and the manager's own save. The version passed in is -1, and the real one is asked for after
// Load.
SavedState ReadSave() {
  SavedState s;
  GameSave save(GameSave::Type::READ, -1);
  save.Load(TovrenAdManager::SAVE_FILE_NAME);
  s.version = save.GetVersion();
  s.storePath = save.ReadString("");
  s.downloadPath = save.ReadString("");
  s.eTag = save.ReadString("");
  s.received = save.ReadBool(false);
  for (int i = save.ReadInt(0); i > 0; --i) {
    TovrenAdData d;
    d.adId = save.ReadString("");
    d.probability = save.ReadInt(0);
    d.gameName = save.ReadString("");
    d.gameId = save.ReadString("");
    d.gameStoreSuffix = save.ReadString("");
    d.clicked = save.ReadBool(false);
    d.showCount = save.ReadInt(0);
    s.ads.push_back(d);
  }
  return s;
}

// The received flag follows the download path: an empty path writes a save that has never had a
// server list. The store path is fixed to "store", and the byte offsets in the damaged-save test
// depend on its length.
void WriteSave(int version, const std::string& eTag, const std::string& downloadPath,
               const std::vector<TovrenAdData>& ads) {
  GameSave save(GameSave::Type::WRITE, version);
  save.WriteString("store");
  save.WriteString(downloadPath);
  save.WriteString(eTag);
  save.WriteBool(!downloadPath.empty());
  save.WriteInt(static_cast<int>(ads.size()));
  for (const TovrenAdData& d : ads) {
    save.WriteString(d.adId);
    save.WriteInt(d.probability);
    save.WriteString(d.gameName);
    save.WriteString(d.gameId);
    save.WriteString(d.gameStoreSuffix);
    save.WriteBool(d.clicked);
    save.WriteInt(d.showCount);
  }
  save.Save(TovrenAdManager::SAVE_FILE_NAME);
}

std::vector<std::string> AdIds(const std::vector<TovrenAdData>& ads) {
  std::vector<std::string> out;
  for (const auto& a : ads) out.push_back(a.adId);
  return out;
}

class TovrenAdManagerTest : public TovrenTest {
 protected:
  // The ads text goes in as raw JSON, without the brackets, so callers can pass several entries or
  // malformed ones. "dl" points at the local server, which is how the video requests come to be
  // recorded there.
  std::string DocumentWith(const std::string& ads) {
    return R"({"str": "store/", "dl": ")" + server.Url("/v/") + R"(", "ads": [)" + ads + "]}";
  }
};

TEST_F(TovrenAdManagerTest, FirstStartTakesTheDefaultsCopiesShippedVideosAndSavesAtOnce) {
  config.configServerAddress.clear();  // offline in effect: only the shipped list
  config.defaultStorePath = "default-store";
  config.defaultDownloadPath = "https://example.test/v/";
  // Only a.mp4 is shipped, so after Boot it alone is marked as existing, while b.mp4 stays in the
  // list without a file.
  testing_support::WriteRaw(streaming + "/Tovren/a.mp4", {1, 2, 3});
  // The built-in list goes through the adId check too: three entries go in and two come out, in
  // their order.
  config.defaultAdData = {Ad("a.mp4", "com.test.a", 2), Ad("../a.mp4", "com.test.bad"),
                          Ad("b.mp4", "com.test.b")};
  Boot();
  FlushSaves();

  EXPECT_EQ(AdIds(manager->tovrenAdDataList), (std::vector<std::string>{"a.mp4", "b.mp4"}));
  EXPECT_TRUE(log.Contains("adId \"../a.mp4\" refused"));
  EXPECT_TRUE(manager->tovrenAdDataList[0].adFileExisted);
  EXPECT_FALSE(manager->tovrenAdDataList[1].adFileExisted);
  EXPECT_EQ(testing_support::ReadRaw(Persistent("Tovren/a.mp4")),
            (testing_support::Bytes{1, 2, 3}));
  const SavedState saved = ReadSave();
  EXPECT_EQ(saved.version, TovrenAdManager::SAVE_FILE_VERSION);
  EXPECT_EQ(saved.storePath, "default-store");
  EXPECT_EQ(saved.downloadPath, "https://example.test/v/");
  EXPECT_FALSE(saved.received);
  EXPECT_EQ(AdIds(saved.ads), (std::vector<std::string>{"a.mp4", "b.mp4"}));
  EXPECT_EQ(saved.ads[0].probability, 2);
  EXPECT_FALSE(manager->isDownloadHandlerActive) << "no server list yet: nothing to download";
}

TEST_F(TovrenAdManagerTest, AnOlderSaveAndHostileSavedAdIdsAreNotTaken) {
  config.configServerAddress.clear();
  config.defaultAdData = {Ad("default.mp4", "com.test.d")};
  // Version 1 must be dropped whole, tag included. A tag kept without its list would let the
  // server answer 304, and the defaults would never be replaced.
  WriteSave(1, "tag", "", {Ad("old.mp4", "com.test.old")});
  FlushSaves();
  Boot();
  EXPECT_EQ(AdIds(manager->tovrenAdDataList), (std::vector<std::string>{"default.mp4"}));
  EXPECT_EQ(manager->eTag, "");

  // A hostile adId is damage: the backup (the defaults saved above) is taken; without one the
  // other ads are kept.
  const std::string backup = GameSave::GetSaveFilePath(TovrenAdManager::SAVE_FILE_NAME) + "1";
  // The round with the backup comes first because the second one deletes it.
  for (const bool withBackup : {true, false}) {
    SCOPED_TRACE(withBackup ? "with a backup" : "without a backup");
    WriteSave(2, "tag", "",
              {Ad("../../Saves/gems.bin", "com.test.x"), Ad("kept.mp4", "com.test.k")});
    FlushSaves();
    // Removed after the flush, since writing a save keeps the previous file as the backup and
    // would bring it back.
    if (!withBackup) std::filesystem::remove(backup);
    engine::Destroy(manager->gameObject());
    Step();
    // Cleared so that the refusal found below comes from this load and not from the round before.
    log.Clear();
    Boot();
    EXPECT_EQ(AdIds(manager->tovrenAdDataList),
              (std::vector<std::string>{withBackup ? "default.mp4" : "kept.mp4"}));
    EXPECT_TRUE(log.Contains("adId \"../../Saves/gems.bin\" refused"));
  }
}

TEST_F(TovrenAdManagerTest, ADamagedSaveTurnsToItsBackupAndWithoutOneKeepsWhatReads) {
  config.configServerAddress.clear();
  config.defaultAdData = {Ad("default.mp4", "com.test.d")};
  // A count of 5 and a set clicked flag differ from a new ad's values, so a list rebuilt without
  // its counters would be noticed.
  TovrenAdData shown = Ad("shown.mp4", "com.test.s");
  shown.showCount = 5;
  shown.clicked = true;
  WriteSave(2, "tag", "", {shown, Ad("second.mp4", "com.test.2")});
  FlushSaves();
  const std::string name = TovrenAdManager::SAVE_FILE_NAME;
  const Bytes good = SaveFile(name);
  // version, "store", "", "tag", the received flag, the count (at 16), the ads (from 20)
  auto changed = [&good](std::size_t at, Bytes bytes) {
    Bytes file = good;
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
    return file;
  };
  // The offsets follow from the layout: the version takes bytes 0-3, "store" with its length byte
  // 4-9, the empty string 10, "tag" 11-14, the flag 15 and the count 16-19. Byte 12 is thus the
  // "t" of the tag. The count becomes 2147483647, and the last four bytes, the second ad's show
  // count, become -1.
  const std::pair<const char*, Bytes> damages[] = {
      {"cut short", Bytes(good.begin(), good.end() - 3)},
      {"garbled: a string no longer UTF-8", changed(12, {0xFF})},
      {"of an unknown version", changed(0, {3})},
      {"a count the file cannot hold", changed(16, {0xFF, 0xFF, 0xFF, 0x7F})},
      {"a negative show count", changed(good.size() - 4, {0xFF, 0xFF, 0xFF, 0xFF})},
  };
  for (const auto& [what, bad] : damages) {
    SCOPED_TRACE(what);
    PutSaveFile(name, bad);
    PutSaveFile(name + "1", good);
    // The first round has no manager yet, as Boot hasn't run in this test.
    if (manager) engine::Destroy(manager->gameObject());
    Step();
    log.Clear();
    Boot();
    EXPECT_EQ(AdIds(manager->tovrenAdDataList),
              (std::vector<std::string>{"shown.mp4", "second.mp4"}));
    EXPECT_EQ(manager->tovrenAdDataList[0].showCount, 5);
    EXPECT_TRUE(manager->tovrenAdDataList[0].clicked);
    EXPECT_EQ(manager->eTag, "tag");
    EXPECT_TRUE(log.Contains("a backup was used successfully"));
    FlushSaves();
    // Recovery must restore the main file byte for byte without moving the damaged one into the
    // backup's place, which would lose the only good copy.
    EXPECT_EQ(SaveFile(name), good) << "written back";
    EXPECT_EQ(SaveFile(name + "1"), good) << "the backup stays";
  }
  // Without a backup the ads before the cut keep their counts.
  PutSaveFile(name, Bytes(good.begin(), good.end() - 3));
  // The missing 3 bytes belong to the second ad's show count, so that ad is incomplete and
  // dropped, while the first was read in full.
  std::filesystem::remove(GameSave::GetSaveFilePath(name + "1"));
  engine::Destroy(manager->gameObject());
  Step();
  Boot();
  EXPECT_EQ(AdIds(manager->tovrenAdDataList), (std::vector<std::string>{"shown.mp4"}));
  EXPECT_EQ(manager->tovrenAdDataList[0].showCount, 5);
}

TEST_F(TovrenAdManagerTest, FirstContactTakesTheListAndDownloadsItsVideosButNotTheOwnGame) {
  etag = "\"v1\"";
  // By weight the order would be own.mp4 with 9, b.mp4 with 3 and a.mp4 with 1. The first has the
  // running app's id, so leaving it out must come from the id and not from its place.
  document = DocumentWith(R"({"adId": "a.mp4", "gId": "com.test.a", "gName": "A"},
      {"adId": "b.mp4", "gId": "com.test.b", "prob": "3"},
      {"adId": "own.mp4", "gId": "com.stickmanarmy.game", "prob": 9})");
  Boot();
  manager->Init();  // a second call starts neither a second refresh nor a second loop
  ASSERT_TRUE(RunUntil([this] { return manager->hasReceivedConfigFromServer; }));
  ASSERT_TRUE(Downloaded());
  FlushSaves();

  {
    // The request lists are filled while the server answers, so they are read under the mutex. The
    // block ends before the next Boot, so the lock isn't held while new requests arrive.
    std::lock_guard lock(mutex);
    ASSERT_EQ(configRequests.size(), 1u);
    const httplib::Request& req = configRequests[0];
    EXPECT_EQ(req.get_param_value("app"), "com.stickmanarmy.game");
    EXPECT_EQ(req.get_param_value("ver"), App::GetVersion());
    EXPECT_EQ(req.get_param_value("plt"), "Undefined");
    EXPECT_FALSE(req.has_header("If-None-Match"));
    // The higher weight first; the running game is never fetched.
    EXPECT_EQ(videoRequests, (std::vector<std::string>{"b.mp4", "a.mp4"}));
  }
  EXPECT_EQ(manager->tovrenAdDataList[0].probability, 1) << "no \"prob\": weight 1";
  EXPECT_EQ(manager->tovrenAdDataList[1].probability, 3);
  EXPECT_EQ(testing_support::ReadRaw(Persistent("Tovren/a.mp4")).size(), 14u);
  EXPECT_FALSE(fs::exists(Persistent("Tovren/own.mp4")));
  const SavedState saved = ReadSave();
  EXPECT_EQ(saved.eTag, "\"v1\"");
  EXPECT_TRUE(saved.received);
  EXPECT_EQ(saved.storePath, "store/");

  // The next start sends the tag, gets 304 and fetches nothing; a changed document comes whole.
  engine::Destroy(manager->gameObject());
  Step();
  Boot();
  ASSERT_TRUE(RunUntil([this] { return ConfigRequests() == 2; }));
  // Half a second of frames gives an unwanted download time to show up before the count is
  // checked.
  Frames(0.5f);
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(configRequests[1].get_header_value("If-None-Match"), "\"v1\"");
    EXPECT_EQ(videoRequests.size(), 2u);
  }
  // The list comes from the save here. The own game is still in it, because only its download is
  // skipped.
  EXPECT_EQ(manager->tovrenAdDataList.size(), 3u);

  etag = "\"v2\"";
  document = DocumentWith(R"({"adId": "c.mp4", "gId": "com.test.c"})");
  engine::Destroy(manager->gameObject());
  Step();
  Boot();
  ASSERT_TRUE(RunUntil([this] { return manager->eTag == "\"v2\""; }));
  ASSERT_TRUE(Downloaded());
  EXPECT_EQ(AdIds(manager->tovrenAdDataList), (std::vector<std::string>{"c.mp4"}));
  // The count runs over all three starts: two videos from the first, none from the second, and
  // c.mp4 from the third.
  EXPECT_EQ(VideoRequests(), 3);
}

TEST_F(TovrenAdManagerTest, ANewListKeepsCountersByGameIdAndAStoredTagCannotAddHeaders) {
  // Counters live in the save; set them the way a few levels would have.
  {
    GameSave save(GameSave::Type::WRITE, 2);
    save.WriteString("store");
    save.WriteString(server.Url("/v/"));
    // Sent as it is, the CR LF would end the If-None-Match line and turn the rest into a header of
    // its own. The request must carry it as one value with the two characters removed.
    save.WriteString("abc\r\nX-Injected: 1");
    save.WriteBool(true);
    save.WriteInt(2);
    // The first game returns in the new list under another adId but the same game id, so its
    // clicked flag and count of 5 must carry over. The 7 of the dropped game must not pass to the
    // added one, which starts at 0.
    for (auto [adId, gameId, clicked, shows] :
         {std::tuple{"kept-old.mp4", "com.test.kept", true, 5},
          std::tuple{"dropped.mp4", "com.test.dropped", false, 7}}) {
      save.WriteString(adId);
      save.WriteInt(1);
      save.WriteString("n");
      save.WriteString(gameId);
      save.WriteString(gameId);
      save.WriteBool(clicked);
      save.WriteInt(shows);
    }
    save.Save(TovrenAdManager::SAVE_FILE_NAME);
  }
  FlushSaves();
  document = DocumentWith(R"({"adId": "kept-new.mp4", "gId": "com.test.kept"},
      {"adId": "added.mp4", "gId": "com.test.added"})");
  Boot();
  // Calling front() here needs a list that isn't empty, which the two saved ads provide from Boot
  // on.
  ASSERT_TRUE(
      RunUntil([this] { return AdIds(manager->tovrenAdDataList).front() == "kept-new.mp4"; }));
  ASSERT_TRUE(Downloaded());

  const auto& list = manager->tovrenAdDataList;
  ASSERT_EQ(list.size(), 2u);
  EXPECT_TRUE(list[0].clicked);
  EXPECT_EQ(list[0].showCount, 5);
  EXPECT_FALSE(list[1].clicked);
  EXPECT_EQ(list[1].showCount, 0);
  // Held to the end of the test, which is fine only because nothing below waits for another
  // request.
  std::lock_guard lock(mutex);
  EXPECT_EQ(configRequests[0].get_header_value("If-None-Match"), "abcX-Injected: 1");
  EXPECT_FALSE(configRequests[0].has_header("X-Injected"));
  // The clicked game is not downloaded again (the saved list's loop may have fetched the dropped
  // one before the new list came).
  EXPECT_EQ(std::count(videoRequests.begin(), videoRequests.end(), "added.mp4"), 1);
  EXPECT_EQ(std::count(videoRequests.begin(), videoRequests.end(), "kept-new.mp4"), 0);
  EXPECT_EQ(std::count(videoRequests.begin(), videoRequests.end(), "kept-old.mp4"), 0);
}

TEST_F(TovrenAdManagerTest, ADownloadCutByTheAppsDeathIsRemovedAtTheNextStart) {
  fs::create_directories(Persistent("Tovren"));
  testing_support::WriteRaw(Persistent("Tovren/a.mp4.123.1") + engine::FileIo::TEMP_SUFFIX, {1});
  // Without a server nothing is fetched, so the folder's state after Boot comes from the start-up
  // cleanup alone.
  config.configServerAddress.clear();
  Boot();
  EXPECT_TRUE(fs::is_empty(Persistent("Tovren")));
  EXPECT_TRUE(log.Contains("Removed 1 unfinished video downloads"));
}

TEST_F(TovrenAdManagerTest, HostileAdIdsNeverBecomeFiles) {
  const std::string longId(300, 'a');
  // Eight entries, seven of them refused: two with separators, an empty one, a missing one, one of
  // 300 characters, ".." and ".". Each refusal logs one error, which gives the 7 checked at the
  // end.
  document = DocumentWith(R"({"adId": "../../Saves/gems.bin", "gId": "g1"},
      {"adId": "a/b", "gId": "g2"}, {"adId": "", "gId": "g3"}, {"gId": "g4"},
      {"adId": ")" + longId +
                          R"(", "gId": "g5"}, {"adId": "..", "gId": "g6"},
      {"adId": ".", "gId": "g8"}, {"adId": "fine.mp4", "gId": "g7"})");
  Boot();
  ASSERT_TRUE(RunUntil([this] { return manager->hasReceivedConfigFromServer; }));
  ASSERT_TRUE(Downloaded());
  FlushSaves();
  EXPECT_EQ(AdIds(manager->tovrenAdDataList), (std::vector<std::string>{"fine.mp4"}));
  EXPECT_EQ(VideoRequests(), 1);
  // The prefix match also lets through the save's backup, whose name has a "1" added. Any other
  // path means that an adId reached the disk.
  for (const std::string& file : DataFiles()) {
    EXPECT_TRUE(file == "Tovren/fine.mp4" || file.rfind("Saves/tovren.bin", 0) == 0) << file;
  }
  EXPECT_EQ(log.Errors().size(), 7u);
}

struct DownloadFault {
  const char* name;
  std::function<void(const httplib::Request&, httplib::Response&)> answer;
  bool errorEvent;  // an error status is reported; a network failure only logged
};

TEST_F(TovrenAdManagerTest, AFailingDownloadLeavesNothingPausesAndGivesUp) {
  // Each entry replaces the server's video answer for one full round of boot, failed tries and
  // giving up.
  const std::vector<DownloadFault> faults = {
      {"truncated",
       [](const httplib::Request&, httplib::Response& res) {
         // Announces 100000 bytes but sends 1000 and then fails, so the body ends short of its
         // declared length.
         res.set_content_provider(100000, "video/mp4",
                                  [](size_t offset, size_t, httplib::DataSink& sink) {
                                    if (offset > 0)
                                      return false;  // the connection breaks after the first part
                                    std::string part(1000, 'x');
                                    sink.write(part.data(), part.size());
                                    return true;
                                  });
       },
       false},
      {"over the cap",
       [](const httplib::Request&, httplib::Response& res) {
         // One byte over the limit, the smallest body that must be refused.
         res.set_content(std::string(TovrenAdManager::MAX_VIDEO_BYTES + 1, 'x'), "video/mp4");
       },
       false},
      {"error status",
       [](const httplib::Request&, httplib::Response& res) {
         res.status = 404;
         res.set_content("gone", "text/plain");
       },
       true},
      {"never answers",
       [](const httplib::Request&, httplib::Response& res) {
         std::this_thread::sleep_for(std::chrono::milliseconds(700));
         res.set_content("late", "video/mp4");
       },
       false},
  };
  // The 700 ms sleep of the "never answers" case is well past this 300 ms limit, so the client
  // gives up first.
  tune = [](engine::WebRequestOptions& o) { o.totalTimeoutMs = 300; };
  for (const DownloadFault& fault : faults) {
    SCOPED_TRACE(fault.name);
    onVideo = fault.answer;
    document = DocumentWith(R"({"adId": "v.mp4", "gId": "com.test.v"})");
    // Events and video requests are emptied for each fault, so that the counts below start from
    // zero.
    analyticsEvents.clear();
    {
      std::lock_guard lock(mutex);
      videoRequests.clear();
    }
    Boot();
    ASSERT_TRUE(RunUntil([this] { return manager->hasReceivedConfigFromServer; }));
    // A second pass only after the pause: about 3.5 s of frames, not the next frame.
    ASSERT_TRUE(RunUntil([this] { return VideoRequests() == 1; }));
    // 2.5 s falls short of the pause of about 3.5 s, so a second request by now would mean that
    // the pause was skipped.
    Frames(2.5f);
    EXPECT_EQ(VideoRequests(), 1);
    ASSERT_TRUE(RunUntil([this] { return !manager->isDownloadHandlerActive; }, 30));
    EXPECT_EQ(VideoRequests(), TovrenAdManager::MAX_DOWNLOAD_TRIES);
    // Background jobs must have ended before the folder is checked, or a file still being written
    // or removed could change the result.
    engine::AsyncJobs::WaitAll();
    EXPECT_FALSE(fs::exists(Persistent("Tovren/v.mp4")));
    EXPECT_TRUE(fs::is_empty(Persistent("Tovren"))) << "no temporary file left";
    EXPECT_FALSE(manager->tovrenAdDataList[0].adFileExisted);
    // Compares two booleans, so it demands the event for the 404 and its absence for the other
    // three faults. The text carries the status and the body the server sent.
    EXPECT_EQ(Events("error DownloadAds\n404 \n gone\n") > 0, fault.errorEvent);
    engine::Destroy(manager->gameObject());
    Step();
  }
}

TEST_F(TovrenAdManagerTest, ABadCertificateOrAnOversizedDocumentChangesNothing) {
  // The default list shows that a failed refresh leaves the current ads alone.
  config.defaultAdData = {Ad("default.mp4", "com.test.d")};
  tune = [](engine::WebRequestOptions& o) { o.caFile.clear(); };  // the system's store
  document = DocumentWith(R"({"adId": "x.mp4", "gId": "com.test.x"})");
  Boot();
  const std::string badCertificate = engine::ToString(engine::WebResult::BadCertificate);
  ASSERT_TRUE(RunUntil([&] { return log.Contains(badCertificate); }));
  EXPECT_FALSE(manager->hasReceivedConfigFromServer);
  EXPECT_EQ(AdIds(manager->tovrenAdDataList), (std::vector<std::string>{"default.mp4"}));

  engine::Destroy(manager->gameObject());
  Step();
  log.Clear();
  // With the test's own certificate file back in use the connection succeeds, so this start gets
  // as far as the size check.
  tune = [](engine::WebRequestOptions&) {};
  // The JSON around the filler adds 11 characters, which puts the body 11 bytes over the limit. It
  // is otherwise well formed, so only its size can get it refused.
  document = R"({"str": ")" + std::string(TovrenAdManager::MAX_CONFIG_BYTES, 's') + R"("})";
  Boot();
  const std::string tooLarge = engine::ToString(engine::WebResult::TooLarge);
  ASSERT_TRUE(RunUntil([&] { return log.Contains(tooLarge); }));
  EXPECT_FALSE(manager->hasReceivedConfigFromServer);
  // Asked again after the refresh pause, not at once.
  Frames(TovrenAdManager::REFRESH_DATA_INTERVAL - 1);
  // The count is 1 although Boot has run twice: the first connection failed at its certificate,
  // before a request was sent.
  EXPECT_EQ(ConfigRequests(), 1);
  ASSERT_TRUE(RunUntil([this] { return ConfigRequests() == 2; }));
}

}  // namespace
