/*
 * Runs the paged grid of challenges and the two boxes that open over it. OnShow is the way in: its
 * first call runs Initialize, which finds the parts, binds the taps and lays out the grid, and
 * each call then resets the list, refreshes the entries and starts the entrance. Lock state is not
 * stored here but asked of the challenges, so a change to it shows only after UpdateButtons. The
 * current page is not stored either: it is worked out from the list's anchoredPosition.y, which
 * ShowPage tweens and Update follows.
 */
#include "ui/screens/ChallengesMenu.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiTweens.h"
#include "progression/ChallengeWinLevel.h"
#include "progression/ChallengesManager.h"
#include "ui/framework/AnimatedUiElement.h"
#include "ui/framework/Ui.h"
#include "ui/framework/UiManagerBase.h"
#include "ui/screens/ChallengesMenuChallengeBox.h"
#include "ui/screens/ChallengesMenuVideoLockBox.h"
#include "ui/screens/ScreenAds.h"
#include "ui/screens/ScreenParts.h"

namespace {
// Child paths of the parts looked up here, as the templates lay them out (the shipped-assets
// test fails on one that an asset lacks).
constexpr const char* kBackButton = "BackButton";
constexpr const char* kBoxButtonsClose = "Box/Buttons/Close";
constexpr const char* kButton = "Button";
constexpr const char* kChallengeBox = "ChallengeBox";
constexpr const char* kChallengeBoxBoxButtonsCancel = "ChallengeBox/Box/Buttons/Cancel";
constexpr const char* kCheckMark = "CheckMark";
constexpr const char* kNumberLayoutNumber = "NumberLayout/Number";
constexpr const char* kNumberLayoutVideo = "NumberLayout/Video";
constexpr const char* kPagerDots = "Pager/Dots";
constexpr const char* kPagerPageDown = "Pager/PageDown";
constexpr const char* kPagerPageUp = "Pager/PageUp";
constexpr const char* kScrollRect = "ScrollRect";
constexpr const char* kScrollRectListParent = "ScrollRect/ListParent";
constexpr const char* kScrollRectListParentChallenges = "ScrollRect/ListParent/Challenges";
constexpr const char* kVideoBox = "VideoBox";
}  // namespace

ENGINE_REGISTER_COMPONENT(ChallengesMenu)

using engine::Color;
using engine::GameObject;
using engine::UiRect;

namespace {

// The stops of RampColor: blue at the first entry, green at 40% of the list, yellow at 60%, red
// towards the end.
constexpr Color kBlue{0, 0.654902f, 1, 1};
constexpr Color kGreen{0, 1, 0.3f, 1};
constexpr Color kYellow{1, 1, 0, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr float kFinishedBrightness = 0.75f;
constexpr float kPageScrollSeconds = 0.25f;
constexpr float kDimmedDotAlpha = 0.35f;

// Alpha is scaled with the colour, so a finished entry's face gets alpha 0.75 as well as darker
// channels.
Color Scaled(Color c, float factor) {
  return {c.r * factor, c.g * factor, c.b * factor, c.a * factor};
}

void PlayAppear(GameObject* object) {
  if (auto* animated = object ? object->GetComponent<AnimatedUiElement>() : nullptr) {
    animated->Appear(false);
  }
}

void SetPartActive(GameObject* entry, const char* path, bool active) {
  ScreenParts::SetActive(ScreenParts::Child(entry, path), active);
}

// The rect that carries the pages. Its anchoredPosition.y is the scroll offset, so whatever moves
// the list goes through here; null if the template has no such part.
UiRect* ListRect(const ChallengesMenu& menu) {
  return ScreenParts::Get<UiRect>(menu.gameObject(), kScrollRectListParent);
}

}  // namespace

// --- the colours ------------------------------------------------------------------------------

Color ChallengesMenu::RampColor(int index, int count) {
  // For 30 entries a is 12 and b is 18: index 6 is halfway from blue to green, 15 halfway from
  // green to yellow, and 29 is 11/12 of the way to red, so pure red is not reached. In a very
  // short list a segment can be empty (one entry gives a = b = 0); its branch is then not taken,
  // which keeps share from dividing by zero.
  const int a = static_cast<int>(static_cast<float>(count) * 0.4f);
  const int b = static_cast<int>(static_cast<float>(count) * 0.6f);
  auto share = [](int from, int to, int i) {
    return static_cast<float>(i - from) / static_cast<float>(to - from);
  };
  if (index < a) return Color::Lerp(kBlue, kGreen, share(0, a, index));
  if (index < b) return Color::Lerp(kGreen, kYellow, share(a, b, index));
  return Color::Lerp(kYellow, kRed, share(b, count, index));
}

Color ChallengesMenu::LockedColor(int index, int count) {
  // Fades from 0.70 at the first entry towards 0.25. With 30 entries the last gets 0.45 / 30 * 1 +
  // 0.25 = 0.265. The count must not be zero.
  const float g = 0.45f / static_cast<float>(count) * static_cast<float>(count - index) + 0.25f;
  return {g, g, g, 1};
}

// --- the locks --------------------------------------------------------------------------------

int ChallengesMenu::EntryCount() const {
  return challenges ? challenges->transform().childCount() : 0;
}

// Unchecked: needs challenges to be set and index within 0 to EntryCount() - 1. Use ChallengeAt
// for an index that may be out of range.
GameObject* ChallengesMenu::Entry(int index) const {
  return &challenges->transform().GetChild(index)->gameObject();
}

// The manager answers nothing for an index it does not hold; so does an index past the list.
ChallengeWinLevel* ChallengesMenu::ChallengeAt(int index) const {
  if (index < 0 || index >= EntryCount() || !ChallengesManager::instance) return nullptr;
  return ChallengesManager::instance->GetChallenge(index);
}

// One unfinished challenge locks all entries after it, not just the next. Entry 0 has nothing
// before it, so it is open as soon as it has a challenge.
bool ChallengesMenu::IsLocked(int index) const {
  if (!ChallengeAt(index)) return true;
  for (int before = 0; before < index; ++before) {
    const ChallengeWinLevel* challenge = ChallengeAt(before);
    if (!challenge || !challenge->IsFinishedOnce()) return true;
  }
  return false;
}

// Concerns indexes 2, 5, 8 and so on. It does not look at IsLocked, so an entry can be both;
// callers test the lock first, and the video sign shows only on an entry that is otherwise open.
bool ChallengesMenu::IsVideoLocked(int index) const {
  const ChallengeWinLevel* challenge = ChallengeAt(index);
  return IsVideoLockSlot(index) && challenge && !challenge->IsSpecialUnlockConditionComplete();
}

// --- showing ----------------------------------------------------------------------------------

void ChallengesMenu::OnShow() {
  // Stops an entrance left from an earlier showing, which would otherwise go on revealing entries
  // alongside the new one.
  StopAllRoutines();
  if (!initialized) Initialize();
  if (UiRect* list = ListRect(*this)) {
    // A page scroll still running would overwrite the reset on its next step, so it is killed
    // first.
    engine::Tween::Kill(list);
    list->anchoredPosition.y = 0;  // the first page
  }
  for (engine::OpacityGroup* group : {challengeBoxGroup.get(), videoBoxGroup.get()}) {
    if (!group) continue;
    engine::Tween::Kill(group);
    // Both boxes are closed at once, without the closing animation of CloseBox. hitTest is cleared
    // too because HandleBackButton reads it to tell whether the challenge box is open.
    group->gameObject()->SetActive(false);
    group->hitTest = false;
  }
  UpdateButtons();
  UpdatePager();
  StartRoutine(Entrance());
}

void ChallengesMenu::Initialize() {
  initialized = true;
  // Must be set before the loop below and before the layout: EntryCount answers 0 while it is
  // null, and no entry would be bound or placed.
  challenges = ScreenParts::Child(*this, kScrollRectListParentChallenges);
  challengeBoxGroup = ScreenParts::Get<engine::OpacityGroup>(gameObject(), kChallengeBox);
  videoBoxGroup = ScreenParts::Get<engine::OpacityGroup>(gameObject(), kVideoBox);
  for (int i = 0; i < EntryCount(); ++i) {
    // The index is captured by value, so the order of the children under Challenges is the order
    // of the challenges: child 0 opens challenge 0 and shows the number 1.
    ScreenParts::Bind(Entry(i), [this, i] { OnEntryPressed(i); });
    ScreenParts::SetText(Entry(i), kNumberLayoutNumber, std::to_string(i + 1));
  }
  ScreenParts::Bind(ScreenParts::Child(*this, kBackButton), [this] { OnBackButtonPressed(); });
  // The page is worked out at the moment of the tap. A second tap early in a scroll, while the
  // list is still nearest to the old page, aims at the same target again and does not skip a page.
  ScreenParts::Bind(ScreenParts::Child(*this, kPagerPageUp),
                    [this] { ShowPage(CurrentPage() - 1); });
  ScreenParts::Bind(ScreenParts::Child(*this, kPagerPageDown),
                    [this] { ShowPage(CurrentPage() + 1); });
  ScreenParts::Bind(ScreenParts::Child(*this, kChallengeBoxBoxButtonsCancel),
                    [this] { OnChallengeBoxCancelPressed(); });
  if (auto* videoBox =
          videoBoxGroup ? videoBoxGroup->GetComponent<ChallengesMenuVideoLockBox>() : nullptr) {
    // Held as a Ref and tested at the tap, since the binding can outlive the box.
    engine::Ref<ChallengesMenuVideoLockBox> box = videoBox;
    ScreenParts::Bind(ScreenParts::Child(videoBox->gameObject(), kBoxButtonsClose), [box] {
      if (box) box->OnClosePressed();
    });
  }
  LayOutEntries();
  BuildPageDots();
}

// A grid of COLUMNS, ROWS_PER_PAGE rows to a page; the gaps between entries across match those
// down, and the list is a whole number of pages long so that every page starts on a row.
void ChallengesMenu::LayOutEntries() {
  UiRect* list = ListRect(*this);
  const int count = EntryCount();
  if (!list || count == 0) return;
  const UiRect* first = Entry(0)->GetComponent<UiRect>();
  if (!first) return;
  // With a page 900 tall and entries 200 by 240, rowPitch is 300 and the gap 60, so columnPitch is
  // 260. The columns sit at x = -260, 0 and 260 and the first rows at y = -150, -450 and -750.
  const float rowPitch = PageHeight() / ROWS_PER_PAGE;
  const float columnPitch = first->sizeDelta.x + (rowPitch - first->sizeDelta.y);
  for (int i = 0; i < count; ++i) {
    auto* rect = Entry(i)->GetComponent<UiRect>();
    if (!rect) continue;
    const int column = i % COLUMNS, row = i / COLUMNS;
    // Anchored to the top centre with a central pivot, so x is measured from the middle column and
    // y runs negative down from the top of the parent.
    rect->anchorMin = rect->anchorMax = {0.5f, 1};
    rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = {(static_cast<float>(column) - (COLUMNS - 1) / 2.0f) * columnPitch,
                              -(static_cast<float>(row) + 0.5f) * rowPitch};
  }
  list->sizeDelta.y = static_cast<float>(PageCount()) * PageHeight();
}

// One dot per page, copies of the template's single dot.
void ChallengesMenu::BuildPageDots() {
  GameObject* dots = ScreenParts::Child(*this, kPagerDots);
  if (!dots || dots->transform().childCount() == 0) return;
  // Dots are only added here; UpdatePager hides those beyond the page count.
  GameObject* dot = &dots->transform().GetChild(0)->gameObject();
  while (dots->transform().childCount() < PageCount()) engine::Instantiate(dot, &dots->transform());
}

void ChallengesMenu::UpdateButtons() {
  const int count = EntryCount();
  for (int i = 0; i < count; ++i) {
    GameObject* entry = Entry(i);
    const ChallengeWinLevel* challenge = ChallengeAt(i);
    const bool locked = IsLocked(i);
    const bool videoLocked = IsVideoLocked(i);
    const bool finished = challenge && challenge->IsFinishedOnce();
    // The face is tinted by the ordinary lock alone. An entry that waits for a video keeps its
    // ramp colour and is told apart by its video sign.
    if (auto* face = ScreenParts::Get<engine::Image>(entry, kButton)) {
      face->color = locked ? LockedColor(i, count)
                           : Scaled(RampColor(i, count), finished ? kFinishedBrightness : 1);
    }
    SetPartActive(entry, "Lock", locked);
    SetPartActive(entry, "NumberLayout/Number", !locked);
    SetPartActive(entry, "NumberLayout/Video", videoLocked && !locked);
    // The appear animation is started again on each UpdateButtons, not just when the sign first
    // shows.
    if (videoLocked && !locked) PlayAppear(ScreenParts::Child(entry, kNumberLayoutVideo));
    SetPartActive(entry, "CheckMark", finished);
    if (finished) PlayAppear(ScreenParts::Child(entry, kCheckMark));
  }
}

// Hides all animated entries first, then reveals them in list order, those on later pages
// included. At 0.03 seconds a step, 30 entries take about 0.9 seconds.
engine::Routine ChallengesMenu::Entrance() {
  std::vector<engine::Ref<AnimatedUiElement>> entries;
  for (int i = 0; i < EntryCount(); ++i) {
    if (auto* animated = Entry(i)->GetComponent<AnimatedUiElement>()) {
      animated->SetInvisible(true);
      entries.emplace_back(animated);
    }
  }
  for (const engine::Ref<AnimatedUiElement>& entry : entries) {
    // The routine waits between entries, so an entry may be gone by its turn; the Ref is tested
    // for that.
    if (entry) entry->Appear(true);
    // Asked again at each step, so opening a challenge's page midway speeds up the entries still
    // to come. The video box does not count.
    const bool boxOpen = challengeBoxGroup && Ui::IsActive(*challengeBoxGroup->gameObject());
    co_await engine::WaitForSecondsRealtime{boxOpen ? ENTRANCE_STEP_WITH_BOX : ENTRANCE_STEP};
  }
}

// --- taps -------------------------------------------------------------------------------------

void ChallengesMenu::OnEntryPressed(int index) {
  // The lock is checked here and not in ShowChallenge or ShowVideoBox, which open for any
  // challenge that exists.
  if (IsLocked(index)) return;
  if (IsVideoLocked(index)) {
    ShowVideoBox(index);
  } else {
    ShowChallenge(index);
  }
}

bool ChallengesMenu::OpenBox(engine::OpacityGroup* box, int challengeIndex) {
  // Also fails, with the same message, when the box itself is missing from the template. Success
  // therefore promises callers a non-null box and, through ChallengeAt, a live ChallengesManager.
  if (!ChallengeAt(challengeIndex) || !box) {
    engine::Log::Error("There is no challenge with index " + std::to_string(challengeIndex), this);
    return false;
  }
  Ui::Show(*box, true, true, 1);
  return true;
}

void ChallengesMenu::CloseBox(engine::OpacityGroup* box) {
  if (box) Ui::Hide(*box, true, true, 1);
}

void ChallengesMenu::ShowChallenge(int challengeIndex) {
  if (!OpenBox(challengeBoxGroup.get(), challengeIndex)) return;
  if (auto* box = challengeBoxGroup->GetComponent<ChallengesMenuChallengeBox>()) {
    // The manager needs no test here because OpenBox succeeded, but the start callback runs at a
    // later tap and tests it again.
    box->Open(challengeIndex, ChallengesManager::instance->GetChallengeDescription(challengeIndex),
              [challengeIndex] {
                if (ChallengesManager::instance) {
                  ChallengesManager::instance->StartChallenge(challengeIndex);
                }
              });
  }
}

void ChallengesMenu::HideChallenge() {
  CloseBox(challengeBoxGroup.get());
}

void ChallengesMenu::OnChallengeBoxCancelPressed() {
  HideChallenge();
}

void ChallengesMenu::ShowVideoBox(int challengeIndex) {
  if (!OpenBox(videoBoxGroup.get(), challengeIndex)) return;
  auto* box = videoBoxGroup->GetComponent<ChallengesMenuVideoLockBox>();
  if (!box) return;
  // The video may answer after the scene that showed the menu is gone.
  engine::Ref<ChallengesMenu> self = this;
  box->Open(challengeIndex, [self, challengeIndex] {
    // A refused or failed video leaves the offer open.
    ScreenAds::ShowRewardedAd(UNLOCK_ZONE, [self, challengeIndex] {
      // Looked up afresh when the reward arrives, since the menu or the challenge may be gone by
      // then. A non-null result also shows that the manager exists, which the Save below relies
      // on.
      ChallengeWinLevel* challenge = self ? self->ChallengeAt(challengeIndex) : nullptr;
      if (!challenge) return;
      // Comes before UpdateButtons, which reads this condition to drop the video sign. The player
      // is then taken straight to the challenge's page.
      challenge->SetSpecialUnlockConditionComplete(true);
      self->HideVideoBox();
      self->UpdateButtons();
      self->ShowChallenge(challengeIndex);
      ChallengesManager::instance->Save();
    });
  });
}

void ChallengesMenu::HideVideoBox() {
  CloseBox(videoBoxGroup.get());
}

void ChallengesMenu::OnBackButtonPressed() {
  if (UiManagerBase::main) UiManagerBase::main->Invoke("HideChallengesMenu");
}

// An open video offer does not hold the back key: it closes the whole menu.
bool ChallengesMenu::HandleBackButton() {
  // Both tests are needed to count the box as open: it must be active and still take taps.
  if (challengeBoxGroup && challengeBoxGroup->hitTest &&
      Ui::IsActive(*challengeBoxGroup->gameObject())) {
    HideChallenge();
  } else {
    PlayClickSound();
    OnBackButtonPressed();
  }
  return true;
}

// --- pages ------------------------------------------------------------------------------------

// The viewport is laid out one page tall and is not stretched vertically, so its height is known
// before the first layout pass.
float ChallengesMenu::PageHeight() const {
  const auto* viewport = ScreenParts::Get<UiRect>(gameObject(), kScrollRect);
  // Kept at 1 or more because CurrentPage divides by it.
  return viewport ? std::max(viewport->sizeDelta.y, 1.0f) : 1.0f;
}

float ChallengesMenu::Scroll() const {
  const UiRect* list = ListRect(*this);
  return list ? list->anchoredPosition.y : 0;
}

int ChallengesMenu::PageCount() const {
  // Both divisions round up: 10 entries make 4 rows and so 2 pages. An empty list still counts as
  // one page, which keeps the clamps on page numbers valid.
  const int rows = (EntryCount() + COLUMNS - 1) / COLUMNS;
  return std::max(1, (rows + ROWS_PER_PAGE - 1) / ROWS_PER_PAGE);
}

int ChallengesMenu::CurrentPage() const {
  // With pages 900 tall, an offset of 500 is 0.56 pages and rounds to page 1, while 400 rounds to
  // page 0.
  const int nearest = static_cast<int>(std::lround(Scroll() / PageHeight()));
  return std::clamp(nearest, 0, PageCount() - 1);
}

void ChallengesMenu::ShowPage(int page) {
  UiRect* list = ListRect(*this);
  if (!list) return;
  const float target = static_cast<float>(std::clamp(page, 0, PageCount() - 1)) * PageHeight();
  // Ends the scroll in progress so that two tweens do not pull the list to different pages. The
  // new one starts from wherever the list is now.
  engine::Tween::Kill(list);
  engine::TweenAnchorPosY(*list, target, kPageScrollSeconds)
      .SetEase(engine::Ease::OutQuad)
      .SetUpdate(true);
}

// Runs each frame because the offset changes while the list moves, and the arrows and dots must
// follow. Before Initialize there are no entries, so it sees one page and hides the pager.
void ChallengesMenu::Update() {
  UpdatePager();
}

// The arrows show only where there is a page to go to; the dot of the current page is lit.
void ChallengesMenu::UpdatePager() {
  const int pages = PageCount(), current = CurrentPage();
  SetPartActive(gameObject(), "Pager", pages > 1);
  SetPartActive(gameObject(), "Pager/PageUp", current > 0);
  SetPartActive(gameObject(), "Pager/PageDown", current < pages - 1);
  GameObject* dots = ScreenParts::Child(*this, kPagerDots);
  if (!dots) return;
  for (int k = 0; k < dots->transform().childCount(); ++k) {
    GameObject& dot = dots->transform().GetChild(k)->gameObject();
    dot.SetActive(k < pages);
    if (auto* image = dot.GetComponent<engine::Image>()) {
      image->color.a = k == current ? 1.0f : kDimmedDotAlpha;
    }
  }
}
