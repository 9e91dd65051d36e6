#pragma once
// The ready screen of a common level: the settings, share and Instagram buttons, and from a
// configured level on a bar of bottom buttons (rate, challenges, skins …) that slides in from
// below, each locked until its level ("Level 10") and carrying a badge when something is new.
// A tap anywhere else starts the level. Its payload is the delay in seconds (a float) before the
// bar slides in.
#include <any>
#include <vector>

#include "engine/assets/FieldCodec.h"
#include "engine/core/Routine.h"
#include "ui/framework/UiElement.h"

class StartMenuConfig;

class StartMenu : public UiElement {
  ENGINE_COMPONENT(StartMenu)
 public:
  enum class BottomButton : std::int32_t {
    RATE = 0,
    CHALLENGE = 1,
    SKINS = 2,
    IDLE = 3,
    ROULETTE = 4,
    REWARD = 5
  };
  struct BottomButtonData {
    BottomButton type = BottomButton::RATE;
    int lockLevel = 0;  // locked while the common level number is below it
  };
  using BottomButtonList = std::vector<BottomButtonData>;

  static constexpr float BAR_HIDE_OFFSET = 50.0f;

  StartMenuConfig* config = nullptr;
  bool rateInProgress = false;
  float buttonsBarInitialY = -1;
  float buttonsBarHeight = -1;
  bool buttonsBarCreated = false;

  static void Reflect(engine::Fields<StartMenu>& f);

  static bool IsLocked(int commonLevelNumber, const BottomButtonData& data) {
    return commonLevelNumber < data.lockLevel;
  }
  // How many badges a bottom button shows.
  static int BadgeCount(const BottomButtonData& data, bool locked, bool challengesBadgeDue) {
    return !locked && data.type == BottomButton::CHALLENGE && challengesBadgeDue ? 1 : 0;
  }

  bool OnShowRequiresData() override { return true; }
  void OnShow(const std::any& data) override;
  void OnHide() override;

  void OnSettingsButtonPressed();
  void OnChallengesButtonPressed();
  void OnRateButtonPressed();
  void OnShareButtonPressed();
  void OnInstagramButtonClicked();
  void OnSkinsButtonPressed() {}

  void Start() override;

  // Moves the bottom bar to its shown or hidden place, at once with force, else in 0.2 s.
  void AnimateButtonsBar(bool show, bool force);

 private:
  void BuildBottomButtons();
  static void SpreadAcross(const std::vector<engine::GameObject*>& buttons);
  void UpdateBottomButtons();
  engine::Routine BarRoutine(float delay);
  engine::Routine RateRoutine();
  bool bound_ = false;
};

ENGINE_ENUM_NAMES(StartMenu::BottomButton, {"RATE", StartMenu::BottomButton::RATE},
                  {"CHALLENGE", StartMenu::BottomButton::CHALLENGE},
                  {"SKINS", StartMenu::BottomButton::SKINS},
                  {"IDLE", StartMenu::BottomButton::IDLE},
                  {"ROULETTE", StartMenu::BottomButton::ROULETTE},
                  {"REWARD", StartMenu::BottomButton::REWARD})

// In assets: {"type": "CHALLENGE", "lockLevel": 10}.
template <>
struct engine::FieldCodec<StartMenu::BottomButtonData> {
  static bool Load(StartMenu::BottomButtonData& field, const nlohmann::json& value,
                   LoadContext& ctx, std::string& error);
  static void Copy(const StartMenu::BottomButtonData& src, StartMenu::BottomButtonData& dst,
                   const CloneContext&) {
    dst = src;
  }
};
