/*
 * Runs the challenges menu, built from its template, over a real challenges manager whose state
 * comes from a save file in a temporary folder. The first group of tests opens the menu directly
 * and checks entries, boxes, colours and paging; starting a challenge only raises a restart event,
 * which the fixture counts. The second group adds the game manager, the other screens and the UI
 * manager, plays the restart by hand and follows the screens through the event trace. In both
 * groups the challenges manager has to be booted before the menu is shown.
 */
#include "ui/screens/ChallengesMenu.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/ResourceManager.h"
#include "engine/core/AsyncJob.h"
#include "engine/platform/DataFolders.h"
#include "persistence/GameSaveManager.h"
#include "progression/ChallengesManager.h"
#include "src/persistence/SaveFolderFixture.h"
#include "src/ui/ScreenFixture.h"
#include "ui/screens/ChallengeStartMenu.h"
#include "ui/screens/ChallengesNotificationController.h"
#include "ui/screens/CommonUi.h"
#include "ui/screens/UiManager.h"

using testing_support::Bytes;
namespace Progression = Events::Progression;

namespace {

constexpr const char* kEntries = "ScrollRect/ListParent/Challenges/";

// The challenges menu from its template over a challenges manager that reads its saved state
// from a fresh data folder.
class ChallengesMenuTest : public ui_test::ScreenTest {
 protected:
  // The data folder is switched before the save manager is made, so that saves go to the temporary
  // folder. The resource manager is needed by the loading step in Boot.
  ChallengesMenuTest() : folder_(testing_support::MakeTempFolder()) {
    previousFolder_ = engine::DataFolders::persistent();
    engine::DataFolders::setPersistent(folder_);
    std::filesystem::create_directories(GameSave::GetSavesDirectory());
    saves = engine::GameObject::Create("Saves")->AddComponent<Internal::GameSaveManager>();
    saves->Init();
    engine::GameObject::Create("Resources")->AddComponent<ResourceManager>();
    bus->AddListener<Progression::Restart>(this, [this] { ++restarts; });
  }
  ~ChallengesMenuTest() override {
    // Background writes must finish before the folder is deleted. The runtime goes next, while the
    // temporary folder is still set, so that objects on their way out do not see the real one.
    engine::AsyncJobs::WaitAll();
    runtime.reset();
    engine::DataFolders::setPersistent(previousFolder_);
    std::filesystem::remove_all(folder_);
  }

  // Starts the challenges manager, through its loading step, on a saved file with these
  // challenges finished and unlocked.
  void Boot(const std::vector<int>& finished, const std::vector<int>& unlocked,
            bool played = true) {
    // The file has to be there before the manager exists, since the manager reads it during its
    // loading step.
    testing_support::WriteRaw(GameSave::GetSaveFilePath(ChallengesManager::SAVE_FILE_NAME),
                              File(finished, unlocked, played));
    challenges = engine::GameObject::Create("Challenges")->AddComponent<ChallengesManager>();
    Step();
    ResourceManager::instance->ProcessLoadingQueue();
    // Loading is spread over frames; the limit of 100 keeps a stuck load from hanging the test.
    for (int frame = 0; frame < 100 && !ResourceManager::instance->IsLoadingDone(); ++frame) {
      Step();
    }
    // A failed assertion leaves only this helper, not the test that called it.
    ASSERT_TRUE(challenges->IsInitialized());
  }
  // The bytes of a save: a header of eight with the number of challenges in the fifth, two flags
  // per challenge, finished then unlocked, and one last flag for whether any was played. With 15
  // challenges that makes 8 + 30 + 1 = 39 bytes.
  static Bytes File(const std::vector<int>& finished, const std::vector<int>& unlocked,
                    bool played = true) {
    auto has = [](const std::vector<int>& list, int i) {
      return std::find(list.begin(), list.end(), i) != list.end();
    };
    Bytes bytes = {1, 0, 0, 0, ChallengesManager::CHALLENGE_COUNT, 0, 0, 0};
    for (int i = 0; i < ChallengesManager::CHALLENGE_COUNT; ++i) {
      bytes.push_back(has(finished, i));
      bytes.push_back(has(unlocked, i));
    }
    bytes.push_back(played);
    return bytes;
  }
  // A save is queued and then written by a background job. Frames move the queue along and WaitAll
  // finishes the write, so the file is read only when both are done or 20 frames have passed.
  Bytes SavedFile() {
    for (int frame = 0; frame < 20 && (!saves->saveQueue().empty() || saves->writing()); ++frame) {
      engine::AsyncJobs::WaitAll();
      Step();
    }
    return testing_support::ReadRaw(GameSave::GetSaveFilePath(ChallengesManager::SAVE_FILE_NAME));
  }

  void OpenMenu() {
    menu = Build<ChallengesMenu>("ui/screens/ChallengesMenu");
    ASSERT_TRUE(menu);
    menu->OnShow();
    Seconds(1.2f);  // the entries pop in one after the other
  }
  // Indices start at 0, the object names at 1: index 2 is "Challenge 3". Without a part the entry
  // itself is returned.
  engine::GameObject* EntryPart(int index, const std::string& part = "") {
    std::string path = kEntries + std::string("Challenge ") + std::to_string(index + 1);
    return Part(menu, part.empty() ? path : path + "/" + part);
  }
  void TapEntry(int index) {
    Tap(menu, kEntries + std::string("Challenge ") + std::to_string(index + 1));
  }
  // One letter per entry: l locked, o open, v open with the video sign; upper case with the check
  // mark of a finished challenge.
  std::string Looks() {
    std::string looks;
    for (int i = 0; i < menu->EntryCount(); ++i) {
      const bool locked = EntryPart(i, "Lock")->activeSelf();
      // Lock and number exclude each other, so one of them must be active and the other not.
      EXPECT_NE(locked, EntryPart(i, "NumberLayout/Number")->activeSelf()) << i;
      char c = locked ? 'l' : EntryPart(i, "NumberLayout/Video")->activeSelf() ? 'v' : 'o';
      if (EntryPart(i, "CheckMark")->activeSelf()) c = static_cast<char>(std::toupper(c));
      looks += c;
    }
    return looks;
  }
  engine::Color Face(int index) {
    return EntryPart(index, "Button")->GetComponent<engine::Image>()->color;
  }
  // The hit test is part of the answer so that a box that is still fading out already counts as
  // closed.
  bool BoxOpen(const char* box) {
    auto* group = PartOf<engine::OpacityGroup>(menu, box);
    return Shown(group) && group->hitTest;
  }
  float ScrollY() {
    return PartOf<engine::UiRect>(menu, "ScrollRect/ListParent")->anchoredPosition.y;
  }

  Internal::GameSaveManager* saves = nullptr;
  ChallengesManager* challenges = nullptr;
  ChallengesMenu* menu = nullptr;
  int restarts = 0;

 private:
  std::string folder_;
  std::string previousFolder_;
};

void ExpectColor(const engine::Color& actual, const engine::Color& expected, const char* what) {
  EXPECT_NEAR(actual.r, expected.r, 1e-4f) << what;
  EXPECT_NEAR(actual.g, expected.g, 1e-4f) << what;
  EXPECT_NEAR(actual.b, expected.b, 1e-4f) << what;
  EXPECT_NEAR(actual.a, expected.a, 1e-4f) << what;
}

}  // namespace

TEST_F(ChallengesMenuTest, LocksVideoSignsAndCheckMarksFollowTheSavedChallenges) {
  struct Case {
    const char* name;
    // Indices from 0. An entry is open when all before it are finished. Each third one (2, 5, 8
    // and so on) also needs its unlock and shows the video sign until it has it.
    std::vector<int> finished, unlocked;
    const char* looks;
  } cases[] = {
      {"nothing finished", {}, {}, "ollllllllllllll"},
      {"two finished: the third waits for a video", {0, 1}, {}, "OOvllllllllllll"},
      {"the third unlocked by a video", {0, 1}, {2}, "OOollllllllllll"},
      {"an unlock of a locked entry shows nothing yet", {}, {5}, "ollllllllllllll"},
      {"a gap locks everything after it", {0, 1, 3}, {2}, "OOoLlllllllllll"},
      {"five finished", {0, 1, 2, 3, 4}, {2}, "OOOOOvlllllllll"},
      {"all finished without videos",
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
       {},
       "OOVOOVOOVOOVOOV"},
  };
  Boot({}, {});
  OpenMenu();
  for (const Case& c : cases) {
    // The file is replaced under the running manager; Load takes the new state in and OnShow
    // redraws the entries from it.
    testing_support::WriteRaw(GameSave::GetSaveFilePath(ChallengesManager::SAVE_FILE_NAME),
                              File(c.finished, c.unlocked));
    challenges->Load();
    menu->OnShow();
    EXPECT_EQ(Looks(), c.looks) << c.name;
  }
}

TEST_F(ChallengesMenuTest, OpenEntriesRunAlongTheRampFinishedOnesAreDimmedLockedOnesGrey) {
  const engine::Color blue{0, 0.654902f, 1, 1}, green{0, 1, 0.3f, 1}, yellow{1, 1, 0, 1};
  ExpectColor(ChallengesMenu::RampColor(0, 15), blue, "first");
  // Halfway from blue to green: (0.6549 + 1) / 2 = 0.8275 for green and (1 + 0.3) / 2 = 0.65 for
  // blue.
  ExpectColor(ChallengesMenu::RampColor(3, 15), {0, 0.8274510f, 0.65f, 1}, "half way to green");
  ExpectColor(ChallengesMenu::RampColor(6, 15), green, "green from A = 6");
  ExpectColor(ChallengesMenu::RampColor(9, 15), yellow, "yellow from B = 9");
  // From yellow at 9 the ramp heads for red at 15, one past the last entry. Index 14 has gone 5/6
  // of the way, which leaves 1/6 of the green.
  ExpectColor(ChallengesMenu::RampColor(14, 15), {1, 1.0f / 6, 0, 1}, "last, towards red");
  ExpectColor(ChallengesMenu::LockedColor(0, 15), {0.7f, 0.7f, 0.7f, 1}, "first grey");
  ExpectColor(ChallengesMenu::LockedColor(14, 15), {0.28f, 0.28f, 0.28f, 1}, "last grey");

  Boot({0}, {});
  OpenMenu();
  // The factor applies to the alpha as well as to the colour.
  ExpectColor(Face(0), {0, 0.654902f * 0.75f, 0.75f, 0.75f}, "finished: 75 percent");
  ExpectColor(Face(1), ChallengesMenu::RampColor(1, 15), "open");
  ExpectColor(Face(2), ChallengesMenu::LockedColor(2, 15), "locked");
}

TEST_F(ChallengesMenuTest, AnOpenEntryShowsItsPageAndItsStartButtonStartsTheChallenge) {
  Boot({0}, {});
  OpenMenu();
  TapEntry(2);  // locked: nothing
  EXPECT_FALSE(BoxOpen("ChallengeBox"));
  EXPECT_FALSE(BoxOpen("VideoBox"));

  TapEntry(1);
  ASSERT_TRUE(BoxOpen("ChallengeBox"));
  EXPECT_EQ(TextOf(menu, "ChallengeBox/Box/TopBar/Title"), "Challenge #2");
  EXPECT_EQ(TextOf(menu, "ChallengeBox/Box/Description"), challenges->GetChallengeDescription(1));
  // Lets the page finish opening before its button is tapped.
  Seconds(0.8f);
  Tap(menu, "ChallengeBox/Box/Buttons/Start");
  EXPECT_EQ(restarts, 1);
  // The active challenge is given as a number from 1, so index 1 reads as 2.
  EXPECT_EQ(challenges->GetActiveChallengeNumber(), 2);

  // The page's cancel closes it; another entry's page starts that challenge instead.
  Tap(menu, "ChallengeBox/Box/Buttons/Cancel");
  EXPECT_FALSE(BoxOpen("ChallengeBox"));
  TapEntry(0);
  Seconds(0.8f);
  Tap(menu, "ChallengeBox/Box/Buttons/Start");
  // The first start did not close the menu, as nothing here acts on the restart event, so a second
  // challenge can be started from the same list.
  EXPECT_EQ(restarts, 2);
  EXPECT_EQ(challenges->GetActiveChallengeNumber(), 1);
}

TEST_F(ChallengesMenuTest, AWatchedVideoUnlocksForGoodAndARefusedOneLeavesTheOfferOpen) {
  Boot({0, 1}, {});
  OpenMenu();
  // No ad manager exists in this test, so this static flag alone decides whether a video counts as
  // watched.
  ScreenAds::grantWithoutAdManager = false;
  TapEntry(2);
  ASSERT_TRUE(BoxOpen("VideoBox"));
  EXPECT_EQ(TextOf(menu, "VideoBox/Box/TopBar/Title"), "Challenge #3");
  Seconds(0.8f);
  Tap(menu, "VideoBox/Box/Buttons/Start");
  EXPECT_TRUE(BoxOpen("VideoBox"));
  // A refused video must leave the challenge locked as well as the box open.
  EXPECT_FALSE(challenges->GetChallenge(2)->IsSpecialUnlockConditionComplete());

  ScreenAds::grantWithoutAdManager = true;
  // The box never closed, so the same button can be tapped again without waiting.
  Tap(menu, "VideoBox/Box/Buttons/Start");
  EXPECT_FALSE(BoxOpen("VideoBox"));
  ASSERT_TRUE(BoxOpen("ChallengeBox"));
  EXPECT_EQ(TextOf(menu, "ChallengeBox/Box/TopBar/Title"), "Challenge #3");
  EXPECT_FALSE(EntryPart(2, "NumberLayout/Video")->activeSelf());
  // The unlock is already on disk at this point, though the challenge has neither been started nor
  // finished.
  EXPECT_EQ(SavedFile(), File({0, 1}, {2}));
  // Watching the video leads to the challenge's page; it does not start the challenge.
  EXPECT_EQ(restarts, 0);

  // The video box's close hands back to the list.
  Tap(menu, "ChallengeBox/Box/Buttons/Cancel");
  // Finishing indices 2 to 4 opens index 5, the next entry that needs a video.
  challenges->GetChallenge(2)->SetFinished(true);
  challenges->GetChallenge(3)->SetFinished(true);
  challenges->GetChallenge(4)->SetFinished(true);
  menu->OnShow();
  Seconds(1.2f);
  TapEntry(5);
  ASSERT_TRUE(BoxOpen("VideoBox"));
  Seconds(0.8f);
  Tap(menu, "VideoBox/Box/Buttons/Close");
  EXPECT_FALSE(BoxOpen("VideoBox"));
  EXPECT_FALSE(BoxOpen("ChallengeBox"));
}

TEST_F(ChallengesMenuTest, ABadChallengeIndexIsIgnoredWithAnError) {
  Boot({}, {});
  OpenMenu();
  // Drops what booting and opening may have logged, so that the messages found below come from the
  // calls in the loop.
  log.Clear();
  // One below the first, one past the last and one far outside; all three ways into a challenge
  // have to withstand them.
  for (int index : {-1, 15, 99}) {
    menu->ShowChallenge(index);
    menu->ShowVideoBox(index);
    menu->OnEntryPressed(index);
  }
  EXPECT_FALSE(BoxOpen("ChallengeBox"));
  EXPECT_FALSE(BoxOpen("VideoBox"));
  EXPECT_TRUE(log.Contains("There is no challenge with index 15"));
  EXPECT_TRUE(log.Contains("There is no challenge with index -1"));
  EXPECT_EQ(restarts, 0);
}

TEST_F(ChallengesMenuTest, PagesOfNineStayWithinTheFirstAndTheLast) {
  Boot({}, {});
  OpenMenu();
  // Fifteen entries at nine a page: nine on the first and six on the second.
  ASSERT_EQ(menu->PageCount(), 2);
  // An entry counts only when it lies wholly inside the viewport, with half a unit allowed for
  // rounding.
  auto onScreen = [this](int index) {
    engine::Rect viewport = PartOf<engine::UiRect>(menu, "ScrollRect")->ScreenBounds();
    engine::Rect entry = EntryPart(index)->GetComponent<engine::UiRect>()->ScreenBounds();
    return entry.y >= viewport.y - 0.5f &&
           entry.y + entry.height <= viewport.y + viewport.height + 0.5f;
  };
  // One character per entry in list order, so a failed comparison shows which entries are out of
  // place.
  auto shownEntries = [&] {
    std::string shown;
    for (int i = 0; i < menu->EntryCount(); ++i) shown += onScreen(i) ? '#' : '.';
    return shown;
  };

  EXPECT_EQ(shownEntries(), "#########......");
  EXPECT_FALSE(Part(menu, "Pager/PageUp")->activeSelf());
  // A page before the first is held at the first, so the list does not move.
  menu->ShowPage(-1);
  Seconds(0.4f);
  EXPECT_EQ(ScrollY(), 0);

  Tap(menu, "Pager/PageDown");
  Seconds(0.4f);
  EXPECT_EQ(menu->CurrentPage(), 1);
  EXPECT_EQ(shownEntries(), ".........######");
  // At either end the button that would lead further is hidden.
  EXPECT_FALSE(Part(menu, "Pager/PageDown")->activeSelf());
  EXPECT_TRUE(Part(menu, "Pager/PageUp")->activeSelf());
  const float lastPage = ScrollY();
  // A page past the last is held at the last: the position has to match the one reached by the
  // button.
  menu->ShowPage(7);
  Seconds(0.4f);
  EXPECT_EQ(ScrollY(), lastPage);

  Tap(menu, "Pager/PageUp");
  Seconds(0.4f);
  EXPECT_EQ(menu->CurrentPage(), 0);
  menu->ShowPage(1);
  Seconds(0.4f);
  menu->OnShow();  // a new show starts on the first page
  // Checked without a frame in between: the list jumps to the top and does not scroll there.
  EXPECT_EQ(ScrollY(), 0);
}

// --- through the UI manager ---------------------------------------------------------------------

namespace {

// Adds the other screens and the manager's inputs. Each test still has to boot the challenges, set
// the game state and then start the UI manager, in this order, because the manager decides at its
// start what to show.
class ChallengesFlowTest : public ChallengesMenuTest {
 protected:
  void SetUp() override {
    game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    game->setEnabled(false);  // its restart needs the scene flow: the test plays that part
    config.startMenuBottomButtons = {{StartMenu::BottomButton::CHALLENGE, 5}};
    engine::GameObject::Create("Common")->AddComponent<CommonUi>()->config = &config;
    levels->commonLevelNumber = 5;
    start = Build<StartMenu>("ui/screens/StartMenu");
    readyScreen = Build<ChallengeStartMenu>("ui/screens/ChallengeStartMenu");
    menu = Build<ChallengesMenu>("ui/screens/ChallengesMenu");
    // The stream belongs to the fixture and is gone before the base destructor takes the scene
    // down, so TearDown clears the static pointer first.
    EventManager::SetTrace(&trace);
  }
  void TearDown() override { EventManager::SetTrace(nullptr); }

  // The restart of the game scene as the scene flow raises it, up to the ready screen.
  void NextLevel() {
    bus->Call<Events::Core::End>();
    // Set between the two events, so that the listeners of Init already see a game that is ready
    // to play.
    game->state = GameManager::State::READY_TO_PLAY;
    bus->Call<Events::Core::Init>();
    Seconds(1.2f);
  }
  // The newline ties the match to the end of the line. The verb in front of the name keeps "ui
  // show StartMenu" from being found in "ui show ChallengeStartMenu".
  bool Has(const std::string& line) { return trace.str().find(line + "\n") != std::string::npos; }

  CommonUiConfig config;
  GameManager* game = nullptr;
  StartMenu* start = nullptr;
  ChallengeStartMenu* readyScreen = nullptr;
  UiManager* manager = nullptr;
  std::ostringstream trace;
};

}  // namespace

TEST_F(ChallengesFlowTest, TheStartMenuButtonOpensTheMenuAndAStartedChallengeGetsItsReadyScreen) {
  Boot({}, {});
  game->state = GameManager::State::READY_TO_PLAY;
  manager = StartManager<UiManager>();
  Seconds(0.8f);  // the bottom bar slides in
  Tap(start, "ButtonsBar/ChallengesButton");
  EXPECT_TRUE(Has("ui show ChallengesMenu"));
  EXPECT_TRUE(Has("ui hide StartMenu"));
  Seconds(1.2f);
  TapEntry(0);
  Seconds(0.8f);
  Tap(menu, "ChallengeBox/Box/Buttons/Start");
  ASSERT_EQ(restarts, 1);

  // Emptied so that the next checks see only what this restart shows, and not the start menu's
  // first appearance.
  trace.str("");
  NextLevel();
  EXPECT_TRUE(Has("ui show ChallengeStartMenu"));
  EXPECT_FALSE(Has("ui show StartMenu"));
  EXPECT_EQ(TextOf(readyScreen, "Banner/Title"), "Challenge #1");
  EXPECT_EQ(TextOf(readyScreen, "Description/Text"), challenges->GetChallengeDescription(0));
  // End and Init are also raised when a challenge is left, so the manager has to tell the restart
  // that begins one from a later one.
  EXPECT_TRUE(challenges->IsAnyChallengeActive()) << "the restart that starts it keeps it";

  // Home leaves the challenge; the next level opens the menu on its unfinished page.
  Tap(readyScreen, "HomeButton");
  trace.str("");
  NextLevel();
  // The tap on Home is followed by a full restart before this holds; the menu then comes up with
  // the page of challenge 1 already open.
  EXPECT_FALSE(challenges->IsAnyChallengeActive());
  EXPECT_TRUE(Has("ui show ChallengesMenu"));
  EXPECT_TRUE(BoxOpen("ChallengeBox"));
  EXPECT_EQ(TextOf(menu, "ChallengeBox/Box/TopBar/Title"), "Challenge #1");

  // Back closes the page first, then the menu.
  EXPECT_TRUE(manager->HandleBackButtonPress());
  EXPECT_FALSE(BoxOpen("ChallengeBox"));
  // The first press is used up by the page, so the menu behind it stays.
  EXPECT_TRUE(Shown(menu));
  EXPECT_TRUE(manager->HandleBackButtonPress());
  EXPECT_FALSE(Shown(menu));
  // With the menu closed the start menu takes its place again, which ends the round trip.
  EXPECT_TRUE(Shown(start));
}

TEST_F(ChallengesFlowTest, TheBadgeInvitesFromLevelTwentyUntilAChallengeIsPlayed) {
  // The last argument clears the played flag in the save; with it set, the badge would not show at
  // any level.
  Boot({}, {}, false);
  ASSERT_FALSE(challenges->HasAnyChallengeBeenPlayed());
  // The rule is static and can be asked before a UI manager exists: 19 is one level too early, 20
  // is enough.
  levels->commonLevelNumber = 19;
  EXPECT_FALSE(ChallengesNotificationController::ShouldShow());
  levels->commonLevelNumber = 20;
  EXPECT_TRUE(ChallengesNotificationController::ShouldShow());

  game->state = GameManager::State::READY_TO_PLAY;
  manager = StartManager<UiManager>();
  Seconds(0.8f);
  engine::GameObject* badge = Part(start, "ButtonsBar/ChallengesButton/Notifications/Badge");
  ASSERT_TRUE(badge->activeSelf());
  EXPECT_EQ(Alpha(badge->GetComponent<ChallengesNotificationController>()), 1);

  // Starting is enough to count as played; the challenge does not have to be finished, nor the
  // scene restarted, for the badge to go.
  challenges->StartChallenge(0);
  Seconds(0.1f);
  EXPECT_EQ(Alpha(badge->GetComponent<ChallengesNotificationController>()), 0);
  EXPECT_FALSE(ChallengesNotificationController::ShouldShow());
}
