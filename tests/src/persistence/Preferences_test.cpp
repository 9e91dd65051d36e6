/*
 * Checks how the language and the four switches travel between the fields of Preferences, the
 * StoredSettings store and the disk, and which changes are reported. A Preferences object fills
 * its fields from the store when it is created, and its setters pass changes on to the store and
 * the reporter. Opening the store again stands for a new run: only what was flushed survives.
 * Several tests depend on that difference between stored and flushed.
 */
#include "persistence/Preferences.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/core/AsyncJob.h"
#include "engine/platform/StoredSettings.h"
#include "src/persistence/SaveFolderFixture.h"

using engine::StoredSettings;

namespace {

// Opens a store inside the test's own folder and collects reports as text such as "Sound:Off", in
// the order they arrive.
class PersistencePreferences : public testing_support::SaveFolderTest {
 protected:
  PersistencePreferences() : path(folder + "/" + StoredSettings::FILE_NAME) {
    StoredSettings::Open(path);
    Preferences::reporter.onSwitch = [this](const std::string& name, bool on) {
      reports.push_back(name + ":" + (on ? "On" : "Off"));
    };
    Preferences::reporter.onValue = [this](const std::string& name, const std::string& value) {
      reports.push_back(name + ":" + value);
    };
  }
  // The reporter is static and its callbacks capture this fixture, so they must be cleared before
  // the fixture is gone.
  ~PersistencePreferences() override { Preferences::reporter = {}; }

  Preferences* Create() {
    return engine::GameObject::Create("Preferences")->AddComponent<Preferences>();
  }
  // A new run: what was flushed is all that is left.
  void Restart() {
    // Flushes run as background jobs. Reopening before they finish could read the file as it was
    // before the last change.
    engine::AsyncJobs::WaitAll();
    StoredSettings::Open(path);
  }

  const std::string path;
  std::vector<std::string> reports;
};

TEST_F(PersistencePreferences, FirstRunStoresTheDefaultsOnDisk) {
  Preferences* preferences = Create();
  EXPECT_EQ(Preferences::instance, preferences);
  EXPECT_EQ(preferences->GetLanguage(), "English");
  EXPECT_TRUE(preferences->IsSoundOn() && preferences->IsMusicOn() &&
              preferences->AreNotificationsOn() && preferences->IsVibrationOn());
  Restart();
  EXPECT_EQ(StoredSettings::GetString("language"), "English");
  for (const char* key : {"sound", "music", "notifications", "vibration"}) {
    // The -1 tells a key that was never stored from a switch stored as off.
    EXPECT_EQ(StoredSettings::GetInt(key, -1), 1) << key;
  }
  EXPECT_TRUE(reports.empty());
}

TEST_F(PersistencePreferences, StoredValuesAreLoadedAndOnlyOneMeansTrue) {
  StoredSettings::SetString("language", "Deutsch");
  StoredSettings::SetInt("sound", 2);
  StoredSettings::SetInt("music", 1);
  StoredSettings::SetInt("notifications", 0);
  // "vibration" missing: reads as false
  Preferences* preferences = Create();
  EXPECT_EQ(preferences->language, "Deutsch");
  EXPECT_FALSE(preferences->sound);
  EXPECT_TRUE(preferences->music);
  EXPECT_FALSE(preferences->notifications);
  // Defaults are for an empty store. In a store that already has values a missing switch reads as
  // false, not as its default of true.
  EXPECT_FALSE(preferences->vibration);
  EXPECT_EQ(Preferences::LoadString("absent"), "");
  EXPECT_EQ(Preferences::LoadInt("absent"), 0);
}

TEST_F(PersistencePreferences, ChangesAreReportedStoredAndSurviveARestart) {
  Preferences* preferences = Create();
  preferences->SetSound(false);
  preferences->SetSound(false);
  preferences->SetVibration(true);
  preferences->SetLanguage("English");
  preferences->SetLanguage(
      "Fran\xC3\xA7"
      "ais");
  preferences->SetMusic(false);
  preferences->SetNotifications(false);
  // Switches are reported on every call, even when nothing changes: Sound:Off appears twice.
  // Setting the language it already has, "English", reports nothing.
  EXPECT_EQ(reports, (std::vector<std::string>{"Sound:Off", "Sound:Off", "Vibration:On",
                                               "Language:Fran\xC3\xA7"
                                               "ais",
                                               "Music:Off", "Notifications:Off"}));
  engine::Destroy(preferences->gameObject());
  Step();
  Restart();
  Preferences* again = Create();
  EXPECT_EQ(again->language,
            "Fran\xC3\xA7"
            "ais");
  EXPECT_FALSE(again->sound || again->music || again->notifications);
  EXPECT_TRUE(again->vibration);
}

TEST_F(PersistencePreferences, ResetDataWritesDefaultsWithoutTouchingFieldsOrDisk) {
  Preferences* preferences = Create();
  preferences->SetSound(false);
  Preferences::ResetData();
  // ResetData() is static and changes only the store, so the live object keeps its old value.
  EXPECT_FALSE(preferences->sound);
  EXPECT_EQ(Preferences::LoadInt("sound"), 1);
  Restart();  // not flushed: the disk still has sound off
  EXPECT_EQ(Preferences::LoadInt("sound"), 0);

  // Unlike ResetData(), this also sets the fields and flushes, so the default survives the restart
  // below.
  preferences->SaveDefaults();
  EXPECT_TRUE(preferences->sound);
  Restart();
  EXPECT_EQ(Preferences::LoadInt("sound"), 1);
}

// A switch the player turned off stays off when the file is damaged: the backup has it.
TEST_F(PersistencePreferences, ADamagedStoreTakesTheBackupOfThePlayersSwitches) {
  Preferences* preferences = Create();
  preferences->SetSound(false);
  preferences->SetMusic(false);
  // The pending flush must finish first, or it could write a good file over the damaged bytes.
  engine::AsyncJobs::WaitAll();
  testing_support::WriteRaw(path, {0x7B, 0x22, 0x6C});  // {"l
  engine::Destroy(preferences);
  Step();
  log.Clear();
  StoredSettings::Open(path);
  preferences = Create();
  // Sound is the earlier of the two changes; music, the last one, is left unchecked.
  EXPECT_FALSE(preferences->sound);
  EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(PersistencePreferences, DamagedStoreStartsOverFromDefaults) {
  testing_support::WriteRaw(path, {0x7B, 0x22, 0x6C});  // {"l
  StoredSettings::Open(path);
  Preferences* preferences = Create();
  // Nothing was saved before, so there is no backup to turn to: one error is logged and the
  // defaults take over.
  EXPECT_EQ(log.Errors().size(), 1u);
  EXPECT_EQ(preferences->language, "English");
  EXPECT_TRUE(preferences->sound);
  Restart();
  EXPECT_EQ(StoredSettings::GetString("language"), "English");
}

}  // namespace
