#pragma once
// The interface of a cloud-save provider. When one exists and reports cloud save available,
// the save files are read and written through it, and the loading queue asks it for everything
// at its start. The desktop has no provider; a phone build adds one.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class CloudSaveManagerBase : public engine::Component {
 public:
  static inline CloudSaveManagerBase* instance = nullptr;

  CloudSaveManagerBase() = default;
  ~CloudSaveManagerBase() override;

  virtual bool IsCloudSaveAvailable() = 0;
  virtual void LoadAll(bool networkOnly) = 0;
  virtual bool Exists(const std::string& fileName) = 0;
  virtual void Delete(const std::string& fileName) = 0;
  virtual std::vector<std::uint8_t> GetSaveData(const std::string& fileName) = 0;
  virtual void Save(const std::string& fileName, const std::vector<std::uint8_t>& data) = 0;
  // Start-up waits for this routine before it reads any save.
  virtual engine::Routine InitialWait() = 0;

  // The provider in use, if it can serve now.
  static CloudSaveManagerBase* Available() {
    return instance && instance->IsCloudSaveAvailable() ? instance : nullptr;
  }

 protected:
  // Providers call this from Awake: the singleton is set on creation.
  void Register() { instance = this; }
};
