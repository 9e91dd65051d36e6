#pragma once
// The state of the level being played: turns the first allowed tap into Start, SkipLevel into
// Win, forwards Restart to the scene transition, and sends the app to the background on a back
// key that no screen consumed.
#include "core/Singleton.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

// What the game's UI manager answers the game state. The UI manager implements it and registers
// itself with GameManager::SetUi.
class GameUiQueries {
 public:
  virtual ~GameUiQueries() = default;
  // A tap may start the level (it did not land on a control of the ready screen).
  virtual bool CanStartGame() = 0;
  // A screen consumed the back key.
  virtual bool HandleBackButtonPress() = 0;
};

class GameManager : public engine::Component {
  ENGINE_COMPONENT(GameManager)
 public:
  enum class State {
    NONE = 0,
    LOADING = 1,
    PLAYING = 2,
    PAUSED = 3,
    WON = 4,
    FAILED = 5,
    READY_TO_PLAY = 6
  };

  static inline ManagerInstance<GameManager> instance;

  State state = State::NONE;
  engine::Ref<engine::GameObject> level;

  State GetState() const { return state; }
  // Raises Fail after the delay unless the level has failed by then. The wait belongs to the
  // game state, which lives as long as the level, so that no fighter's death or removal can
  // lose it; the next level's Init drops a wait still pending.
  void FailAfter(float seconds);
  // Raises Fail now unless the level has already failed.
  void FailUnlessFailed();
  // The UI manager that answers taps and the back key; until one is set every tap may start the
  // level and no screen consumes the back key.
  void SetUi(engine::Component* uiManager);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void RegisterListeners();
  void OnInit();
  void OnWin();
  void OnFail();
  void OnSkipLevel();
  engine::Routine FailAfterDelay(float seconds);
  bool CanStartGame() const;
  bool UiConsumesBackButton() const;

  engine::Ref<engine::Component> ui;
  engine::RoutineHandle pendingFail;  // one death, one wait: two killing blows in one frame
};
