#pragma once
// The full-screen list of the challenges, in pages of nine. Each entry shows its number, a check
// mark once finished, a lock while a challenge before it is unfinished, and on every third one a
// video sign until a rewarded video has unlocked it; the open entries run from blue through green
// and yellow to red as the challenges get harder. Tapping an open entry shows the challenge's
// page with its start button; tapping one with a video sign offers the video. Opened from the
// start menu and closed back to it through the UI manager.

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/ui/OpacityGroup.h"
#include "ui/framework/UiElement.h"

class ChallengeWinLevel;

class ChallengesMenu : public UiElement {
  ENGINE_COMPONENT(ChallengesMenu)
 public:
  static constexpr const char* UNLOCK_ZONE = "unlock-challenge";
  static constexpr float ENTRANCE_STEP = 0.03f;            // real time between two entries
  static constexpr float ENTRANCE_STEP_WITH_BOX = 0.015f;  // the same behind an open page
  static constexpr int COLUMNS = 3;
  static constexpr int ROWS_PER_PAGE = 3;  // the list's viewport is one page tall

  engine::Ref<engine::OpacityGroup> challengeBoxGroup;  // "ChallengeBox"
  engine::Ref<engine::OpacityGroup> videoBoxGroup;      // "VideoBox"
  engine::Ref<engine::GameObject> challenges;           // "ScrollRect/ListParent/Challenges"
  bool initialized = false;

  // The ramp colour of an open entry among `count`, before its brightness.
  static engine::Color RampColor(int index, int count);
  // The grey of a locked entry among `count`.
  static engine::Color LockedColor(int index, int count);
  // Every third entry waits for a video until its challenge's extra condition is met.
  static bool IsVideoLockSlot(int index) { return (index + 1) % 3 == 0; }

  int EntryCount() const;
  // Open exactly when every challenge before it is finished; an entry without a challenge
  // behind it stays locked.
  bool IsLocked(int index) const;
  bool IsVideoLocked(int index) const;

  void OnShow() override;
  bool HandleBackButton() override;

  void ShowChallenge(int challengeIndex);
  void HideChallenge();
  void OnChallengeBoxCancelPressed();
  void ShowVideoBox(int challengeIndex);
  void HideVideoBox();
  // Re-tints and re-marks the entries from the challenges' state.
  void UpdateButtons();
  void OnBackButtonPressed();
  void OnEntryPressed(int index);

  int PageCount() const;
  // The page the list rests nearest to.
  int CurrentPage() const;
  // Scrolls to a page, kept within the first and the last.
  void ShowPage(int page);

  void Update() override;

 private:
  void Initialize();
  // Pops a box up for a challenge (false, with an error, when there is none); pops it down.
  bool OpenBox(engine::OpacityGroup* box, int challengeIndex);
  void CloseBox(engine::OpacityGroup* box);
  void LayOutEntries();
  void BuildPageDots();
  void UpdatePager();
  ChallengeWinLevel* ChallengeAt(int index) const;
  engine::GameObject* Entry(int index) const;
  float PageHeight() const;
  float Scroll() const;
  engine::Routine Entrance();
};
