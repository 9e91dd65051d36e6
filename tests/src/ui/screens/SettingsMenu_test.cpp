/*
 * Drives the settings screen by taps and checks what follows in the preferences, the stored file,
 * the haptics record and the debug console. Each test gets a store in a temporary folder, opened
 * before Preferences and the menu are made, so the switches start from their defaults. Haptics and
 * the console are shared static state, which the fixture resets around the tests. Presses go
 * through the same button paths that the switch states are read from.
 */
#include "ui/screens/SettingsMenu.h"

#include <filesystem>

#include "audio/VibrationManager.h"
#include "devtools/DebugConsole.h"
#include "engine/core/AsyncJob.h"
#include "engine/core/Time.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/StoredSettings.h"
#include "persistence/Preferences.h"
#include "src/persistence/SaveFolderFixture.h"
#include "src/ui/ScreenFixture.h"

namespace {

class SettingsMenuTest : public ui_test::ScreenTest {
 protected:
  void SetUp() override {
    settingsFile = testing_support::MakeTempFolder() + "/" + engine::StoredSettings::FILE_NAME;
    engine::StoredSettings::Open(settingsFile);
    prefs = engine::GameObject::Create("Preferences")->AddComponent<Preferences>();
    menu = Build<SettingsMenu>("ui/screens/SettingsMenu");
    ASSERT_TRUE(menu);
    menu->OnShow();
    engine::Haptics::ResetRecord();
    DebugConsole::SetVisible(false);
  }
  void TearDown() override {
    // Jobs must finish first, since a store write still running could touch the folder while it is
    // being removed.
    engine::AsyncJobs::WaitAll();
    std::filesystem::remove_all(std::filesystem::path(settingsFile).parent_path());
    DebugConsole::SetVisible(false);
  }
  // The row name appears twice in the path: "Sound" gives "Panel/Sound/SoundButton".
  bool SwitchOn(const std::string& row) {
    return PartOf<ToggleButton>(menu, "Panel/" + row + "/" + row + "Button")->IsOn();
  }
  void Press(const std::string& row) { Tap(menu, "Panel/" + row + "/" + row + "Button"); }

  std::string settingsFile;
  Preferences* prefs = nullptr;
  SettingsMenu* menu = nullptr;
};

}  // namespace

TEST_F(SettingsMenuTest, APressedSwitchIsStoredAndShownAfterARestart) {
  for (const char* row : {"Sound", "Music", "Vibration", "Notifications"}) {
    EXPECT_TRUE(SwitchOn(row));
  }
  Press("Sound");
  Press("Music");
  Press("Notifications");
  EXPECT_FALSE(prefs->sound);
  EXPECT_FALSE(SwitchOn("Sound"));
  EXPECT_FALSE(prefs->music);
  EXPECT_FALSE(SwitchOn("Music"));
  EXPECT_FALSE(prefs->notifications);
  EXPECT_TRUE(prefs->vibration);

  // A new run reads the flushed store.
  engine::AsyncJobs::WaitAll();
  // Reopening the file and loading again stands for the restart. The switches are read only after
  // another OnShow, which brings the menu in line with the loaded values.
  engine::StoredSettings::Open(settingsFile);
  prefs->Load();
  EXPECT_FALSE(prefs->sound);
  EXPECT_FALSE(prefs->music);
  EXPECT_FALSE(prefs->notifications);
  EXPECT_TRUE(prefs->vibration);
  menu->OnShow();
  EXPECT_FALSE(SwitchOn("Sound"));
  EXPECT_FALSE(SwitchOn("Music"));
  EXPECT_TRUE(SwitchOn("Vibration"));
  EXPECT_FALSE(SwitchOn("Notifications"));
}

// The pulse comes 0.1 s of game time after switching on, and not at all if switched off first.
TEST_F(SettingsMenuTest, SwitchingVibrationOnGivesOneMediumPulseLater) {
  Press("Vibration");  // off: nothing
  Seconds(0.3f);
  EXPECT_TRUE(engine::Haptics::record().empty());

  Press("Vibration");  // on
  EXPECT_TRUE(engine::Haptics::record().empty());
  Seconds(0.2f);
  ASSERT_EQ(engine::Haptics::record().size(), 1u);
  EXPECT_EQ(engine::Haptics::record()[0].strength, VibrationManager::MEDIUM_STRENGTH);

  engine::Haptics::ResetRecord();
  Press("Vibration");  // off
  Press("Vibration");  // on, then off again before the pulse
  // Three presses from on leave the switch off, and 0.3 s is well past the 0.1 s delay, so a pulse
  // that was not cancelled would be in the record.
  Press("Vibration");
  Seconds(0.3f);
  EXPECT_TRUE(engine::Haptics::record().empty());
}

TEST_F(SettingsMenuTest, TheConsoleOpensFromTheFifthPressInADeveloperBuild) {
  for (int i = 0; i < 4; ++i) Tap(menu, "Panel/ConsoleButton");
  EXPECT_FALSE(DebugConsole::IsVisible());
  Tap(menu, "Panel/ConsoleButton");
#ifdef GAME_DEVTOOLS
  EXPECT_TRUE(DebugConsole::IsVisible());
  DebugConsole::SetVisible(false);
  // The count is not started over by hiding the console: one more press, the sixth, opens it
  // again.
  Tap(menu, "Panel/ConsoleButton");
  EXPECT_TRUE(DebugConsole::IsVisible());
#else
  EXPECT_FALSE(DebugConsole::IsVisible());
#endif
}
