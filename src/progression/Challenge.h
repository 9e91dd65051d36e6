#pragma once
// One challenge: a try that can be started, won (finished) or failed, plus what is kept about it
// between runs (finished once, extra unlock condition met). Its event listeners answer only
// while it is the active challenge.
#include <functional>
#include <utility>

#include "core/EventManager.h"
#include "core/events/ProgressionEvents.h"

class Challenge {
 public:
  Challenge();
  virtual ~Challenge();
  Challenge(const Challenge&) = delete;
  Challenge& operator=(const Challenge&) = delete;

  virtual int GetTargetProgress() const = 0;

  bool IsFinishedOnce() const { return finished; }
  void SetFinished(bool isFinished) { finished = isFinished; }
  bool IsActive() const { return active; }
  void SetActive(bool isActive);
  int GetProgress() const { return progress; }
  void SetProgress(int newProgress);
  bool IsTryOver() const { return tryOver; }
  void SetTryOver() { tryOver = true; }
  bool IsSpecialUnlockConditionComplete() const { return specialUnlockConditionComplete; }
  void SetSpecialUnlockConditionComplete(bool complete) {
    specialUnlockConditionComplete = complete;
  }

  // Called the first time the target is reached; the manager saves through it.
  std::function<void()> onFinished;

 protected:
  // Listens to T on the bus for as long as this challenge lives, answering only while active.
  template <class T>
  void AddEventListener(std::function<void()> callback) {
    if (!EventManager::instance) return;
    EventManager::instance->AddListener<T>(this, [this, callback = std::move(callback)] {
      if (active) callback();
    });
  }
  template <class T>
  void AddEventListener(std::function<void(const T&)> callback) {
    if (!EventManager::instance) return;
    EventManager::instance->AddListener<T>(
        this, std::function<void(const T&)>([this, callback = std::move(callback)](const T& data) {
          if (active) callback(data);
        }));
  }

  virtual void OnFinished();
  virtual void OnFail() { tryOver = true; }

 private:
  int progress = 0;
  bool finished = false;
  bool active = false;
  bool tryOver = true;
  bool specialUnlockConditionComplete = false;
};
