#pragma once
// The player's switches (language, sound, music, notifications, vibration), kept in the
// engine's stored settings rather than in a save file. Loaded on creation, so that start-up can
// wait for this manager's instance and find the settings ready.
#include <functional>
#include <string>

#include "core/Singleton.h"
#include "engine/core/Component.h"

class Preferences : public engine::Component {
  ENGINE_COMPONENT(Preferences)
 public:
  static constexpr const char* LANGUAGE_KEY = "language";
  static constexpr const char* SOUND_KEY = "sound";
  static constexpr const char* MUSIC_KEY = "music";
  static constexpr const char* NOTIFICATIONS_KEY = "notifications";
  static constexpr const char* VIBRATION_KEY = "vibration";
  // The application's default language.
  static constexpr const char* DEFAULT_LANGUAGE = "English";

  // Where changes are reported (analytics connects here): a switch with its new state, the
  // language with its new value.
  struct ChangeReporter {
    std::function<void(const std::string& preference, bool on)> onSwitch;
    std::function<void(const std::string& preference, const std::string& value)> onValue;
  };
  static inline ChangeReporter reporter;

  static inline ManagerInstance<Preferences> instance;

  std::string language = DEFAULT_LANGUAGE;
  bool sound = true;
  bool music = true;
  bool notifications = true;
  bool vibration = true;

  const std::string& GetLanguage() const { return language; }
  bool IsSoundOn() const { return sound; }
  bool IsMusicOn() const { return music; }
  bool AreNotificationsOn() const { return notifications; }
  bool IsVibrationOn() const { return vibration; }

  void SetLanguage(const std::string& value);
  void SetSound(bool on);
  void SetMusic(bool on);
  void SetVibration(bool on);
  void SetNotifications(bool on);

  void Load();
  void Save();
  void SaveDefaults();

  static void ResetData();
  static bool PreferencesExist();
  static std::string LoadString(const std::string& key);
  static int LoadInt(const std::string& key);
  static bool LoadBool(const std::string& key);
  static void SaveString(const std::string& key, const std::string& value);
  static void SaveInt(const std::string& key, int value);
  static void SaveBool(const std::string& key, bool value);
  static void Flush();

  void Awake() override;
  void OnDestroy() override;

 private:
  void SetSwitch(bool& field, const char* preference, bool on);
  void SetDefaults();
  void WriteFields() const;
  static void WriteValues(const std::string& language, bool sound, bool music, bool notifications,
                          bool vibration);
};
