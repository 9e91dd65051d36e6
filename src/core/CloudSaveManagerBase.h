#pragma once
// What a cloud-save provider offers the save files. When an instance exists and reports itself
// available, GameSave reads, checks and deletes through it and hands it every saved file besides
// queueing the local write. The desktop has no provider: GameSave::IsCloudSaveAvailable() is
// false and everything stays in local files.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "engine/core/Component.h"

class CloudSaveManagerBase : public engine::Component {
 public:
  // Set by the provider when it is created, cleared when it goes.
  static inline ManagerInstance<CloudSaveManagerBase> instance;

  virtual bool IsCloudSaveAvailable() = 0;
  virtual void LoadAll(bool networkOnly) = 0;
  virtual bool Exists(const std::string& fileName) = 0;
  virtual void Delete(const std::string& fileName) = 0;
  virtual std::vector<std::uint8_t> GetSaveData(const std::string& fileName) = 0;
  virtual void Save(const std::string& fileName, const std::vector<std::uint8_t>& data) = 0;
  // Start-up waits for this routine before the loading is done.
  virtual engine::Routine InitialWait() = 0;
};
