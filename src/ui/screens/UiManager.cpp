/*
 * Turns the level's events into Show and Hide calls on the screens, with coroutines where a screen
 * has to come up or leave after a pause. Init subscribes to the events; OnLevelInit then picks one
 * of three openings (challenge, bonus or common level) and records the choice in flags that the
 * win and revive handlers read later. A routine that waits checks the game state or a flag again
 * before it acts, since the level may have moved on meanwhile. The number of a challenge to reopen
 * is kept from a win until the next OnLevelInit uses it up.
 */
#include "ui/screens/UiManager.h"

#include <algorithm>

#include "core/ChildPaths.h"
#include "core/EventManager.h"
#include "core/Singleton.h"
#include "core/events/CoreEvents.h"
#include "core/events/UiEvents.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiTweens.h"
#include "game/CameraMovement.h"
#include "monetization/TovrenAdManager.h"
#include "progression/ChallengeWinLevel.h"
#include "progression/ChallengesManager.h"
#include "progression/LevelManager.h"
#include "ui/framework/Flash.h"
#include "ui/framework/WaitOverlay.h"
#include "ui/hud/GemGroup.h"
#include "ui/hud/KeyGroup.h"
#include "ui/hud/ProgressBar.h"
#include "ui/hud/ScoreGroup.h"
#include "ui/screens/BonusLevelGroup.h"
#include "ui/screens/BonusWinMenu.h"
#include "ui/screens/ChallengeStartMenu.h"
#include "ui/screens/ChallengesMenu.h"
#include "ui/screens/FailMenu.h"
#include "ui/screens/InGameMenu.h"
#include "ui/screens/LevelNumberIndicator.h"
#include "ui/screens/MessageBox.h"
#include "ui/screens/SettingsMenu.h"
#include "ui/screens/StartMenu.h"
#include "ui/screens/WinMenu.h"

namespace Core = Events::Core;
namespace Progression = Events::Progression;
using engine::WaitForSecondsRealtime;

namespace {

bool AnyChallengeActive() {
  return ChallengesManager::instance && ChallengesManager::instance->IsAnyChallengeActive();
}

bool BonusActivated() {
  return LevelManager::instance && LevelManager::instance->bonusActivated;
}

bool GameStateIs(GameManager::State state) {
  return GameManager::instance && GameManager::instance->GetState() == state;
}

void RaiseEvent(auto event) {
  if (EventManager::instance) EventManager::instance->Call(event);
}

void ShowCrossPromotionAd(bool shown) {
  TovrenAdManager::ShowCrossPromotionAd(shown);
}

}  // namespace

void UiManager::Reflect(engine::Fields<UiManager>& f) {
  f.Add("hasGemGroup", &UiManager::hasGemGroup)
      .Add("hasKeyGroup", &UiManager::hasKeyGroup)
      .Add("hasScoreGroup", &UiManager::hasScoreGroup)
      .Add("hasProgressBar", &UiManager::hasProgressBar);
}

void UiManager::Awake() {
  Singleton::SetInstance(this, instance);
}

void UiManager::OnDestroy() {
  // Only the registered manager clears the pointer; destroying a second one must not unregister
  // the first.
  if (instance == this) instance = nullptr;
  UiManagerBase::OnDestroy();
}

// The camera frames the level below the HUD's top bar, whose depth on the screen depends on the
// screen's shape and its notch, so it is measured as laid out.
void UiManager::LateUpdate() {
  engine::Camera* camera = engine::Camera::main();
  auto* follow = camera ? camera->GetComponent<CameraMovement>() : nullptr;
  engine::Transform* bar = transform().Find(TOP_BAR_PATH);
  auto* rect = bar ? bar->gameObject().GetComponent<engine::UiRect>() : nullptr;
  float height = static_cast<float>(engine::Screen::height());
  // If the camera, its follow component or the bar is missing, underTopBar keeps its last value.
  if (!follow || !rect || height <= 0) return;
  constexpr float kGap = 0.01f;  // a little ground between the bar and what it frames
  // The share of the screen height taken by the bar, measured from the top: with the bar's lower
  // edge at y 1760 on a screen 2000 high, 1 - 0.88 + 0.01 gives 0.13. std::clamp needs
  // leaderHighest to be at least 0.
  follow->underTopBar =
      std::clamp(1 - rect->ScreenBounds().y / height + kGap, 0.0f, follow->leaderHighest);
}

// --- set-up -----------------------------------------------------------------------------------

void UiManager::Init() {
  // The event manager has to exist before this runs: unlike RaiseEvent, the set-up does not check
  // for it.
  EventManager& bus = *EventManager::instance;
  bus.AddListener<Core::Init>(this, [this] { OnLevelInit(); });
  bus.AddListener<Progression::Start>(this, [this] { StartRoutine(OnStartRoutine()); });
  bus.AddListener<Progression::Fail>(
      this, [this](const Progression::Fail& record) { StartRoutine(FailRoutine(record)); });
  bus.AddListener<Progression::Win>(this,
                                    [this](const Progression::Win& record) { OnWin(record); });
  bus.AddListener<Progression::Revive>(this, [this] { OnRevive(); });
  RegisterCommands();
  if (GameManager::instance) GameManager::instance->SetUi(this);
}

void UiManager::RegisterCommands() {
  AddCommand("ShowSettingsMenu", "open the settings menu", [this] { ShowSettingsMenu(); });
  AddCommand("HideSettingsMenu", "close the settings menu", [this] { HideSettingsMenu(); });
  AddCommand("ShowChallengesMenu", "open the challenges menu", [this] { ShowChallengesMenu(); });
  AddCommand("HideChallengesMenu", "close the challenges menu", [this] { HideChallengesMenu(); });
  AddCommand<std::string>("ShowMessage", "show a message box",
                          [this](std::string message) { ShowMessage(message); });
  AddCommand<int>("ShowChallengeAfterSceneLoad",
                  "open the challenges menu on this challenge (1-based) at the next level",
                  [this](int number) { ShowChallengeAfterSceneLoad(number); });
  AddCommand("OnAdRequested", "show the wait overlay of a rewarded ad",
             [this] { OnAdRequested(); });
  AddCommand("OnAdRequestOver", "hide the wait overlay", [this] { OnAdRequestOver(); });
}

// --- level flow -------------------------------------------------------------------------------

void UiManager::OnLevelInit() {
  // Without a canvas nothing below happens, so the flags of the last level and a pending challenge
  // number stay as they were.
  engine::UiRoot* root = canvas.get();
  if (!root) return;
  engine::Transform& rootTransform = root->transform();
  for (const char* name : {INVENTORY_PATH, INVENTORY_EFFECTS_PATH}) {
    if (engine::Transform* child = ChildPaths::Find(rootTransform, name))
      child->gameObject().SetActive(true);
  }
  engine::Transform* gems = ChildPaths::Find(rootTransform, GEMS_PATH);
  engine::Transform* keys = ChildPaths::Find(rootTransform, KEYS_PATH);
  gemGroup = gems ? gems->gameObject().GetComponent<GemGroup>() : nullptr;
  keyGroup = keys ? keys->gameObject().GetComponent<KeyGroup>() : nullptr;
  if (gemGroup) gemGroup->Init();
  if (keyGroup) keyGroup->Init();
  // Both groups start hidden, whatever the last level left, and each opening below shows just the
  // ones it wants.
  if (gemGroup) gemGroup->Hide();
  if (keyGroup) keyGroup->Hide();

  // Stored because OnRevive and the end of OnWin need to know how the level began, without
  // depending on what has happened to the active challenge since.
  wasChallenge = AnyChallengeActive();
  if (wasChallenge) {
    if (hasKeyGroup && keyGroup) keyGroup->Hide();
    if (hasProgressBar) Show<ProgressBar>(false, false, 1);
    StartRoutine(ChallengeStartRoutine(0.3f));
    RaiseEvent(Events::UI::WorldNoLongerOccluded{});
  } else {
    wasBonusLevel = BonusActivated();
    if (wasBonusLevel) {
      StartRoutine(BonusBannerRoutine());
      if (hasGemGroup && gemGroup) gemGroup->Show();
      if (hasKeyGroup && keyGroup) keyGroup->Hide();
      if (hasScoreGroup) Show<ScoreGroup>(false, false, 1);
    } else {
      // A common level opens with the start menu, the level number and the HUD parts that the has…
      // switches allow.
      OnRoadMapHide();
    }
  }

  // Set by a challenge win or by the console command, and cleared below so that the menu opens by
  // itself once only. The number is 1-based and the lookup 0-based: 3 asks for index 2. A
  // challenge that was finished before, or a number without a challenge, still opens the menu but
  // selects nothing in it.
  if (challengeToShowAfterSceneLoad != -1) {
    ShowChallengesMenu();
    int index = challengeToShowAfterSceneLoad - 1;
    ChallengeWinLevel* challenge =
        ChallengesManager::instance ? ChallengesManager::instance->GetChallenge(index) : nullptr;
    if (challenge && !challenge->IsFinishedOnce()) {
      if (auto* menu = Get<ChallengesMenu>()) menu->ShowChallenge(index);
    }
    challengeToShowAfterSceneLoad = -1;
  }
}

void UiManager::OnRoadMapHide() {
  // The last argument is the start menu's payload, its bar delay. It has to be a float: std::any
  // gives a value back only as the exact type that was put in, so 0.3 or a plain 0 would not be
  // read as one.
  Show<StartMenu>(false, true, 1, 0.3f);
  Show<LevelNumberIndicator>(false, true, 1);
  if (hasProgressBar) Show<ProgressBar>(false, false, 1);
  if (hasScoreGroup) Show<ScoreGroup>(false, false, 1);
  ShowGemAndKeyGroups();
}

void UiManager::ShowGemAndKeyGroups() {
  if (hasGemGroup && gemGroup) gemGroup->Show();
  if (hasKeyGroup && keyGroup) keyGroup->Show();
}

// The banner comes up at 0.2 s and is due to leave at 2.2 s. The flag says who takes it down:
// after a win at 1.5 s OnWin has hidden it and set the flag, and the routine then leaves it alone.
engine::Routine UiManager::BonusBannerRoutine() {
  bonusLevelIndicatorDisappeared = false;
  co_await WaitForSecondsRealtime{0.2f};
  Show<BonusLevelGroup>(false, true, 1);
  co_await WaitForSecondsRealtime{2};
  if (!bonusLevelIndicatorDisappeared) {
    Hide<BonusLevelGroup>(false, true, 1);
    bonusLevelIndicatorDisappeared = true;
  }
}

engine::Routine UiManager::ChallengeStartRoutine(float delay) {
  if (delay > 0) co_await WaitForSecondsRealtime{delay};
  // The level may have started during the delay, and the challenge's start screen must not come up
  // over play.
  if (GameStateIs(GameManager::State::READY_TO_PLAY)) Show<ChallengeStartMenu>(false, true, 1);
}

// A challenge only loses its start screen here and gets no in-game controls, which is why OnRevive
// does not bring them back for one either.
engine::Routine UiManager::OnStartRoutine() {
  if (AnyChallengeActive()) {
    Hide<ChallengeStartMenu>(false, true, 1);
    co_return;
  }
  Hide<StartMenu>(false, true, 1);
  // Bonus levels get the in-game controls too: no rule ends a level but skipping it, and
  // without the skip-level button a bonus level could never be left.
  co_await WaitForSecondsRealtime{0.5f};
  // A level that was won or lost within the half second must not get its controls after the fact.
  if (GameStateIs(GameManager::State::PLAYING)) Show<InGameMenu>(true, false, 1);
}

// Clears the play screens, then shows one of two win menus. A bonus level returns early with its
// own menu; the others get WinMenu with the win record as payload.
void UiManager::OnWin(const Progression::Win& record) {
  Hide<InGameMenu>(true, false, 1);
  if (wasBonusLevel && !bonusLevelIndicatorDisappeared) {
    Hide<BonusLevelGroup>(false, false, 1);
    bonusLevelIndicatorDisappeared = true;
  }
  FlashScreen();
  if (AnyChallengeActive()) {
    // AnyChallengeActive is true only when the manager exists, hence no null check. The number is
    // read after SetTryOver, so this relies on the challenge still counting as active then;
    // WinMenu relies on the same when it is shown below.
    ChallengesManager::instance->SetTryOver();
    challengeToShowAfterSceneLoad = ChallengesManager::instance->GetActiveChallengeNumber();
  }
  if (wasBonusLevel) {
    if (hasScoreGroup) Hide<ScoreGroup>(true, false, 1);
    Show<BonusWinMenu>(true, true, 1);
    return;
  }
  if (hasProgressBar) Hide<ProgressBar>(true, false, 1);
  if (hasScoreGroup) Hide<ScoreGroup>(true, false, 1);
  Show<WinMenu>(true, true, 1, record);
  Hide<LevelNumberIndicator>(false, true, 1);
  // The counters come up after a common level so that they are there when the reward is paid; in a
  // challenge they stay as they are. IsShowing keeps a group that is already up from being shown
  // again.
  if (wasChallenge) return;
  if (hasGemGroup && gemGroup && !gemGroup->IsShowing()) gemGroup->Show();
  if (hasKeyGroup && keyGroup && !keyGroup->IsShowing()) keyGroup->Show();
}

// Not stacked: the screens under it stay as they are.
void UiManager::FlashScreen() {
  Flash* flash = Get<Flash>();
  engine::OpacityGroup* group = flash ? flash->opacityGroup() : nullptr;
  if (!group) return;
  // The callback holds a Ref and tests it, because the flash object can be destroyed before the
  // 0.3 s fade is over.
  engine::Ref<engine::GameObject> object = flash->gameObject();
  object->SetActive(true);
  // A fade left from an earlier flash would go on pulling the alpha down against the new one.
  engine::Tween::Kill(group);
  group->alpha = 0.75f;
  engine::TweenFade(*group, 0, 0.3f)
      .SetEase(engine::Ease::Linear)
      .SetUpdate(true)
      .OnComplete([object] {
        if (object) object->SetActive(false);
      });
}

// Takes the record by value: the event's record may be gone when the routine wakes after 0.6 s,
// and a reference would then dangle.
engine::Routine UiManager::FailRoutine(Progression::Fail record) {
  Hide<InGameMenu>(true, false, 1);
  Hide<LevelNumberIndicator>(true, false, 1);
  co_await WaitForSecondsRealtime{0.6f};
  Show<FailMenu>(true, true, 1, record);
}

void UiManager::OnRevive() {
  if (!wasChallenge) Show<InGameMenu>(true, false, 1);
  Hide<FailMenu>(true, true, 1);
  Show<LevelNumberIndicator>(true, false, 1);
}

// --- menus ------------------------------------------------------------------------------------

void UiManager::ShowSettingsMenu() {
  Hide<StartMenu>(false, true, 1);
  Hide<LevelNumberIndicator>(false, true, 1);
  Show<SettingsMenu>(false, true, 1);
  ShowCrossPromotionAd(false);
}

// Undoes ShowSettingsMenu step by step. The payload of 0 lets the bottom bar slide in without the
// pause it has at the start of a level.
void UiManager::HideSettingsMenu() {
  Show<StartMenu>(false, true, 1, 0.0f);
  Show<LevelNumberIndicator>(false, true, 1);
  Hide<SettingsMenu>(false, true, 1);
  ShowCrossPromotionAd(true);
}

void UiManager::ShowChallengesMenu() {
  Hide<StartMenu>(false, true, 1);
  Hide<LevelNumberIndicator>(false, true, 1);
  Show<ChallengesMenu>(false, false, 1);
  if (hasKeyGroup && keyGroup && keyGroup->IsShowing()) keyGroup->Hide();
  // Paired with WorldNoLongerOccluded in HideChallengesMenu and in the challenge opening of
  // OnLevelInit; listeners that react to the first depend on the second to go back.
  RaiseEvent(Events::UI::WorldOccluded{});
}

void UiManager::HideChallengesMenu() {
  // If the start menu is already active it only replays its appear animation; showing it again
  // would run its OnShow a second time.
  if (auto* start = Get<StartMenu>(); start && IsActive<StartMenu>()) {
    Ui::PlayAppearAnimation(*start->gameObject());
  } else {
    Show<StartMenu>(false, true, 1, 0.0f);
    Show<LevelNumberIndicator>(false, true, 1);
  }
  Hide<ChallengesMenu>(false, false, 1);
  if (hasKeyGroup && keyGroup) keyGroup->Show();
  RaiseEvent(Events::UI::WorldNoLongerOccluded{});
}

void UiManager::ShowMessage(const std::string& message) {
  // Show may return null, and then the message is dropped. The text is set after the box has been
  // shown.
  if (auto* box = Show<MessageBox>(false, true, 1)) box->ShowMessage(message);
}

void UiManager::OnAdRequested() {
  Show<WaitOverlay>(true, false, 2.5f);
}

void UiManager::OnAdRequestOver() {
  Hide<WaitOverlay>(true, false, 2.5f);
}

// --- queries ----------------------------------------------------------------------------------

bool UiManager::CanStartGame() {
  // A list of what may be up, not of what may not: another element on the stack, such as the
  // settings menu or a message box, blocks the tap. A new HUD element that goes on the stack must
  // be added here, or the level cannot be started while it shows. Empty references do not block.
  if (!UiManagerBase::CanStartGame()) return false;
  // The HUD groups may sit on the ready screen without keeping the tap from starting the level.
  return std::all_of(stack.begin(), stack.end(), [](const engine::Ref<UiElement>& ref) {
    const UiElement* e = ref.get();
    return !e || IsElementOfType<StartMenu>(e) || IsElementOfType<ChallengeStartMenu>(e) ||
           IsElementOfType<LevelNumberIndicator>(e) || IsElementOfType<BonusLevelGroup>(e) ||
           IsElementOfType<ProgressBar>(e) || IsElementOfType<ScoreGroup>(e) ||
           IsElementOfType<GemGroup>(e) || IsElementOfType<KeyGroup>(e);
  });
}

ENGINE_REGISTER_COMPONENT(UiManager)
