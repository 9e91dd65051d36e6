/*
 * Builds the start menu's bottom bar from the configured button records, locks or unlocks its
 * buttons by level, and slides the bar in and out. OnShow binds the fixed buttons, builds the bar
 * once, refreshes locks and badges, then leaves the bar's entrance to BarRoutine; OnHide cancels
 * pending routines and slides the bar away. The records and the bar's children are matched by
 * position, so building has to come before updating. Presses are passed on to the UI manager or to
 * ScreenOffers.
 */
#include "ui/screens/StartMenu.h"

#include <algorithm>

#include "engine/assets/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiTweens.h"
#include "progression/LevelManager.h"
#include "ui/framework/UiManagerBase.h"
#include "ui/screens/ScreenAds.h"
#include "ui/screens/ScreenOffers.h"
#include "ui/screens/ScreenParts.h"
#include "ui/screens/StartMenuConfig.h"

namespace {
// Child paths of the parts looked up here, as the templates lay them out (the shipped-assets
// test fails on one that an asset lacks).
constexpr const char* kBottomBar = "BottomBar";
constexpr const char* kButtonsBar = "ButtonsBar";
constexpr const char* kInstagramButton = "InstagramButton";
constexpr const char* kLockText = "LockText";
constexpr const char* kNotifications = "Notifications";
constexpr const char* kSettingsButton = "SettingsButton";
constexpr const char* kShareButton = "ShareButton";
constexpr const char* kStartOverlay = "StartOverlay";
}  // namespace

using engine::WaitForSeconds;
using engine::WaitForSecondsRealtime;

ENGINE_REGISTER_COMPONENT(StartMenu)

bool engine::FieldCodec<StartMenu::BottomButtonData>::Load(StartMenu::BottomButtonData& field,
                                                           const nlohmann::json& value,
                                                           LoadContext& ctx, std::string& error) {
  if (!value.is_object()) {
    error = "expected an object with \"type\" and \"lockLevel\"";
    return false;
  }
  // Both keys are optional, and an absent one leaves the field's present value. The type is
  // written before lockLevel is checked, so a failed load may have changed the field already.
  if (auto it = value.find("type"); it != value.end()) {
    if (!FieldCodec<StartMenu::BottomButton>::Load(field.type, *it, ctx, error)) return false;
  }
  if (auto it = value.find("lockLevel"); it != value.end()) {
    // A number written with a fraction, such as 3.0, is refused too, as the JSON library stores it
    // as a float.
    if (!it->is_number_integer()) {
      error = "\"lockLevel\" must be an integer";
      return false;
    }
    field.lockLevel = it->get<int>();
  }
  return true;
}

namespace {

// Without a level manager the menu behaves as at level 1.
int CommonLevel() {
  return LevelManager::instance ? LevelManager::instance->commonLevelNumber : 1;
}

engine::UiRect* BarRect(const StartMenu& menu) {
  return ScreenParts::Get<engine::UiRect>(menu.gameObject(), kButtonsBar);
}

}  // namespace

void StartMenu::Reflect(engine::Fields<StartMenu>& f) {
  f.Add("config", &StartMenu::config);
}

void StartMenu::Start() {
  // OnShow calls this on every showing, so the guard keeps the bindings to a single pass.
  if (bound_) return;
  bound_ = true;
  ScreenParts::Bind(ScreenParts::Child(*this, kSettingsButton),
                    [this] { OnSettingsButtonPressed(); });
  ScreenParts::Bind(ScreenParts::Child(*this, kShareButton), [this] { OnShareButtonPressed(); });
  ScreenParts::Bind(ScreenParts::Child(*this, kInstagramButton),
                    [this] { OnInstagramButtonClicked(); });
}

void StartMenu::OnShow(const std::any& data) {
  Start();
  // The payload is an optional delay in seconds for the bar; without one the bar is handled with
  // no wait.
  const float* delay = PayloadAs<float>(data);
  // Hiding the menu stops RateRoutine, perhaps before it clears this flag. Without the reset here,
  // the rate button would then stay dead.
  rateInProgress = false;
  if (!buttonsBarCreated) BuildBottomButtons();
  UpdateBottomButtons();
  StartRoutine(BarRoutine(delay ? *delay : 0));
  if (ScreenParts::Config().hasStartOverlay) {
    ScreenParts::SetActive(ScreenParts::Child(*this, kStartOverlay), true);
  }
}

void StartMenu::OnHide() {
  // Comes first so that a BarRoutine still waiting out its delay can't raise the bar after the
  // menu has gone.
  StopAllRoutines();
  AnimateButtonsBar(false, false);
}

// The bar keeps its two fixed ends; record i becomes its child i + 1, between them.
void StartMenu::BuildBottomButtons() {
  // Set before the checks below, so a missing bar or config is not tried again at the next
  // showing.
  buttonsBarCreated = true;
  engine::GameObject* bar = ScreenParts::Child(*this, kButtonsBar);
  if (!bar) return;
  engine::Transform& barTransform = bar->transform();
  while (barTransform.childCount() > 2) {
    engine::GameObject& extra = barTransform.GetChild(1)->gameObject();
    // The loop counts children, so the button is detached before it is destroyed and the count
    // drops at once. With five children, three pass through here and the first and last remain.
    extra.transform().SetParent(nullptr, false);
    engine::Destroy(&extra);
  }
  // Without a config there are no templates to build from, and the bar keeps just its two ends.
  if (!config) return;
  int index = 1;
  std::vector<engine::GameObject*> built;
  for (const BottomButtonData& data : ScreenParts::Config().startMenuBottomButtons) {
    const engine::Template* original = config->TemplateFor(data.type);
    if (!original || !*original) continue;
    engine::GameObject* button = engine::Instantiate(*original, &barTransform);
    // Moves the new button to its slot ahead of the closing fixed end. The index advances only for
    // buttons really made.
    button->transform().SetSiblingIndex(index++);
    built.push_back(button);
    auto* clicks = button->GetComponent<engine::Button>();
    if (!clicks) continue;
    clicks->RemoveAllListeners();
    switch (data.type) {
      case BottomButton::RATE:
        clicks->AddListener([this] { OnRateButtonPressed(); });
        break;
      case BottomButton::CHALLENGE:
        clicks->AddListener([this] { OnChallengesButtonPressed(); });
        break;
      case BottomButton::SKINS:
        clicks->AddListener([this] { OnSkinsButtonPressed(); });
        break;
      case BottomButton::IDLE:
      case BottomButton::ROULETTE:
      case BottomButton::REWARD:
        break;  // screens this game does not have: a press does nothing
    }
  }
  SpreadAcross(built);
}

// The buttons side by side, centred in the bar, each at its own template width plus a gap.
void StartMenu::SpreadAcross(const std::vector<engine::GameObject*>& buttons) {
  constexpr float kGap = 36;
  float total = 0;
  for (engine::GameObject* button : buttons) {
    if (auto* rect = button->GetComponent<engine::UiRect>()) total += rect->sizeDelta.x + kGap;
  }
  // The total holds one gap too many, which is taken off before halving. Two buttons 200 wide give
  // a total of 472 and a left edge of -218, so their anchors land at -118 and 118.
  float x = -(total - kGap) / 2;
  for (engine::GameObject* button : buttons) {
    auto* rect = button->GetComponent<engine::UiRect>();
    if (!rect) continue;
    rect->anchoredPosition.x = x + rect->sizeDelta.x / 2;
    x += rect->sizeDelta.x + kGap;
  }
}

void StartMenu::UpdateBottomButtons() {
  engine::GameObject* bar = ScreenParts::Child(*this, kButtonsBar);
  if (!bar) return;
  const BottomButtonList& list = ScreenParts::Config().startMenuBottomButtons;
  int level = CommonLevel();
  bool badgeDue = ScreenOffers::ShouldShowChallengesBadge();
  for (std::size_t i = 0; i < list.size(); ++i) {
    // The last child is the fixed end and must not be treated as a button. With four children,
    // records 0 and 1 use children 1 and 2, and record 2 stops the loop.
    if (static_cast<int>(i) + 1 >= bar->transform().childCount() - 1) break;
    engine::GameObject* button = &bar->transform().GetChild(static_cast<int>(i) + 1)->gameObject();
    bool locked = IsLocked(level, list[i]);
    for (const char* part : {"Base", "Text", "Icon", "Shine"}) {
      ScreenParts::SetActive(ScreenParts::Child(button, part), !locked);
    }
    for (const char* part : {"LockedBase", "LockIcon", "LockText"}) {
      ScreenParts::SetActive(ScreenParts::Child(button, part), locked);
    }
    if (locked)
      ScreenParts::SetText(button, kLockText, "Level " + std::to_string(list[i].lockLevel));
    // A locked button keeps its click handler; being non-interactable is what holds the press
    // back.
    ScreenParts::SetInteractable(button, !locked);

    engine::GameObject* badges = ScreenParts::Child(button, kNotifications);
    if (!badges) continue;
    int count = badges->transform().childCount();
    // The wanted count is capped at the badge objects that the template has.
    int shown = std::min(BadgeCount(list[i], locked, badgeDue), count);
    for (int k = 0; k < count; ++k) {
      // Badges light up from the last child backwards, and the rest are switched off: with three
      // badges and one to show, child 2 is on and children 0 and 1 are off.
      badges->transform().GetChild(count - 1 - k)->gameObject().SetActive(k < shown);
    }
  }
}

engine::Routine StartMenu::BarRoutine(float delay) {
  if (delay > 0) {
    // Puts the bar out of sight at once, so it isn't seen resting in place during the delay.
    AnimateButtonsBar(false, true);
    co_await WaitForSecondsRealtime{delay};
  }
  const CommonUiConfig& common = ScreenParts::Config();
  bool shown = CommonLevel() >= common.startMenuMinLevel && !common.startMenuBottomButtons.empty();
  // A bar that is due slides in, while one that isn't, because the level is too low or no buttons
  // are configured, is put away without animation.
  AnimateButtonsBar(shown, !shown);
}

void StartMenu::AnimateButtonsBar(bool show, bool force) {
  engine::UiRect* bar = BarRect(*this);
  if (!bar) return;
  // Measures the resting position and height while both fields are still negative. This has to
  // happen before the bar is first moved, or a hidden position would be taken for the resting one.
  if (buttonsBarInitialY < 0 && buttonsBarHeight < 0) {
    buttonsBarInitialY = bar->anchoredPosition.y;
    // With no banner to make room for, the bar rests at 0 and the strip below it is switched off.
    if (!ScreenAds::AreAdsEnabled() || !ScreenAds::AreBannerAdsEnabled()) {
      buttonsBarInitialY = 0;
      ScreenParts::SetActive(ScreenParts::Child(*this, kBottomBar), false);
    }
    buttonsBarHeight = bar->sizeDelta.y;
  }
  // Hidden below the screen's edge: a bar resting above the banner strip would otherwise peek
  // out by the strip's height.
  float hidden = std::min(buttonsBarInitialY, 0.0f) - buttonsBarHeight - BAR_HIDE_OFFSET;
  if (force) {
    // Stops a slide under way, which would otherwise go on moving the bar after it has been
    // placed.
    engine::Tween::Kill(bar);
    bar->anchoredPosition.y = show ? buttonsBarInitialY : hidden;
  } else if (!show) {
    // Slides out from wherever the bar is now, in unscaled time, so a slowed or stopped game
    // doesn't hold it up.
    engine::TweenAnchorPosY(*bar, hidden, 0.2f).SetEase(engine::Ease::InQuad).SetUpdate(true);
  } else {
    // Sliding in starts from the hidden position, even if the bar was already partly or fully
    // visible.
    bar->anchoredPosition.y = hidden;
    engine::TweenAnchorPosY(*bar, buttonsBarInitialY, 0.2f)
        .SetEase(engine::Ease::OutQuad)
        .SetUpdate(true);
  }
}

void StartMenu::OnSettingsButtonPressed() {
  if (UiManagerBase::main) UiManagerBase::main->Invoke("ShowSettingsMenu");
}

void StartMenu::OnChallengesButtonPressed() {
  if (UiManagerBase::main) UiManagerBase::main->Invoke("ShowChallengesMenu");
}

void StartMenu::OnRateButtonPressed() {
  // Further presses are dropped until RateRoutine has opened the page, so a quick double press
  // opens it once.
  if (rateInProgress) return;
  rateInProgress = true;
  StartRoutine(RateRoutine());
}

engine::Routine StartMenu::RateRoutine() {
  co_await WaitForSeconds{0.1f};
  ScreenOffers::OpenRatePage(false);
  rateInProgress = false;
}

void StartMenu::OnShareButtonPressed() {
  ScreenOffers::ShareSimple();
}

void StartMenu::OnInstagramButtonClicked() {
  ScreenOffers::OpenInstagram();
  // The offer is marked as accepted after the request to open the account, whatever came of that
  // request.
  ScreenOffers::OnInstagramOfferAccepted();
}
