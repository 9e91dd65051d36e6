/*
 * Keeps the five player settings in fields and mirrors them in the engine's key-value store. Awake
 * fills the fields through Load, and each setter changes one field and then writes all five values
 * and flushes. The language key doubles as the sign that settings were stored before.
 */
#include "persistence/Preferences.h"

#include "core/Singleton.h"
#include "core/StartupManager.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/platform/StoredSettings.h"

using engine::StoredSettings;

void Preferences::Awake() {
  Singleton::SetInstance(this, instance);
  Load();
  // Published after Load, so whoever reads the settings through this pointer finds the stored
  // values rather than the initialisers.
  StartupManager::settings = this;
}

void Preferences::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void Preferences::SetLanguage(const std::string& value) {
  // Compared before the assignment, so only a real change is reported; the write below happens
  // either way.
  if (value != language && reporter.onValue) reporter.onValue("Language", value);
  language = value;
  Save();
}

void Preferences::SetSound(bool on) {
  SetSwitch(sound, "Sound", on);
}
void Preferences::SetMusic(bool on) {
  SetSwitch(music, "Music", on);
}
void Preferences::SetVibration(bool on) {
  SetSwitch(vibration, "Vibration", on);
}
void Preferences::SetNotifications(bool on) {
  SetSwitch(notifications, "Notifications", on);
}

void Preferences::SetSwitch(bool& field, const char* preference, bool on) {
  // Reported on every call, even when the state stays the same, and before the field changes: a
  // callback that asks the getter still sees the old state.
  if (reporter.onSwitch) reporter.onSwitch(preference, on);
  field = on;
  Save();
}

void Preferences::Load() {
  // On a first run the defaults are stored and then read back below, so both cases fill the fields
  // the same way.
  if (!PreferencesExist()) {
    SetDefaults();
    Save();
  }
  language = LoadString(LANGUAGE_KEY);
  sound = LoadBool(SOUND_KEY);
  music = LoadBool(MUSIC_KEY);
  notifications = LoadBool(NOTIFICATIONS_KEY);
  vibration = LoadBool(VIBRATION_KEY);
}

void Preferences::Save() {
  WriteFields();
  Flush();
}

void Preferences::SaveDefaults() {
  SetDefaults();
  Save();
}

void Preferences::SetDefaults() {
  language = DEFAULT_LANGUAGE;
  sound = music = notifications = vibration = true;
}

void Preferences::WriteFields() const {
  WriteValues(language, sound, music, notifications, vibration);
}

void Preferences::WriteValues(const std::string& language, bool sound, bool music,
                              bool notifications, bool vibration) {
  SaveString(LANGUAGE_KEY, language);
  SaveBool(SOUND_KEY, sound);
  SaveBool(MUSIC_KEY, music);
  SaveBool(NOTIFICATIONS_KEY, notifications);
  SaveBool(VIBRATION_KEY, vibration);
}

void Preferences::ResetData() {
  // Touches only the store: a live instance keeps its fields, and its next Save writes them back.
  WriteValues(DEFAULT_LANGUAGE, true, true, true, true);
}

bool Preferences::PreferencesExist() {
  return StoredSettings::HasKey(LANGUAGE_KEY);
}

std::string Preferences::LoadString(const std::string& key) {
  return StoredSettings::GetString(key, "");
}

int Preferences::LoadInt(const std::string& key) {
  return StoredSettings::GetInt(key, 0);
}

bool Preferences::LoadBool(const std::string& key) {
  // Only 1 means on. A missing key reads as 0 and so means off.
  return LoadInt(key) == 1;
}

void Preferences::SaveString(const std::string& key, const std::string& value) {
  StoredSettings::SetString(key, value);
}

void Preferences::SaveInt(const std::string& key, int value) {
  StoredSettings::SetInt(key, value);
}

void Preferences::SaveBool(const std::string& key, bool value) {
  SaveInt(key, value ? 1 : 0);
}

void Preferences::Flush() {
  StoredSettings::Save();
}

ENGINE_REGISTER_COMPONENT(Preferences)
