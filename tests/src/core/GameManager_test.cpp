#include "core/GameManager.h"

#include <vector>

#include "core/SceneTransitionManager.h"
#include "core/events/CoreEvents.h"
#include "core/events/ProgressionEvents.h"
#include "engine/platform/HostActivity.h"
#include "engine/platform/Input.h"
#include "src/core/CoreFixture.h"

using engine::GameObject;
using engine::Input;
using engine::Key;
using State = GameManager::State;
namespace Core = Events::Core;
namespace Progression = Events::Progression;

namespace {

class FakeUi : public engine::Component, public GameUiQueries {
  ENGINE_COMPONENT(FakeUi)
 public:
  bool canStart = true;
  bool consumesBack = false;
  bool CanStartGame() override { return canStart; }
  bool HandleBackButtonPress() override { return consumesBack; }
};

// Turns fed input into each frame's state, as the window does.
class InputFrames : public engine::EngineSystem {
 public:
  // The runtime is handed a plain pointer to this member, so the destructor must take it out
  // again. As a member of the derived fixture it is destroyed before the base fixture is.
  InputFrames() { engine::Runtime::current().AddSystem(this); }
  ~InputFrames() override { engine::Runtime::current().RemoveSystem(this); }
  void BeginFrame() override { Input::BeginFrame(); }
};

class GameManagerTest : public core_test::CoreTest {
 protected:
  void SetUp() override {
    // Input and the host activity's record are static and would otherwise carry over from the test
    // before.
    Input::Reset();
    engine::HostActivity::ResetRecord();
    GameObject* scene = GameObject::Create("GameManager");
    game = scene->AddComponent<GameManager>();
    ui = scene->AddComponent<FakeUi>();
    game->SetUi(ui);
    Record<Progression::Start>();
    Record<Progression::Win>();
    Step();  // Start: listeners registered
  }
  void TearDown() override { Input::Reset(); }
  // Press and release each get a frame of their own, so the next Tap starts from a released
  // pointer and counts as a new press.
  void Tap() {
    Input::FeedPointerDown({10, 10});
    Step();
    Input::FeedPointerUp({10, 10});
    Step();
  }
  void PressBack() {
    Input::FeedKey(Key::Escape, true);
    Step();
    Input::FeedKey(Key::Escape, false);
    Step();
  }

  InputFrames input;
  GameManager* game = nullptr;
  FakeUi* ui = nullptr;
};

// One manager runs through all the cases, so each starts in the state the last one left: Revive is
// raised in FAILED, and SkipLevel turns a second FAILED into WON.
TEST_F(GameManagerTest, EventsDriveTheStateInAnyOrder) {
  EXPECT_EQ(GameManager::instance, game);
  EXPECT_EQ(game->GetState(), State::NONE);
  struct Case {
    void (*raise)(EventManager&);
    State expected;
  };
  const std::vector<Case> cases = {
      {[](EventManager& b) { b.Call<Core::PreInit>(); }, State::LOADING},
      {[](EventManager& b) { b.Call<Core::Init>(); }, State::READY_TO_PLAY},
      {[](EventManager& b) { b.Call<Progression::Start>(); }, State::PLAYING},
      {[](EventManager& b) { b.Call(Progression::Fail(0, true)); }, State::FAILED},
      {[](EventManager& b) { b.Call<Progression::Revive>(); }, State::PLAYING},
      {[](EventManager& b) { b.Call<Progression::Fail>(); }, State::FAILED},
      {[](EventManager& b) { b.Call<Progression::SkipLevel>(); }, State::WON},
      {[](EventManager& b) { b.Call<Core::PreInit>(); }, State::LOADING},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    cases[i].raise(*bus);
    EXPECT_EQ(game->GetState(), cases[i].expected) << "case " << i;
  }
}

TEST_F(GameManagerTest, IsPlayingAnswersTheState) {
  EXPECT_FALSE(MessageManager::instance->AskBool("IsPlaying"));
  bus->Call<Progression::Start>();
  EXPECT_TRUE(MessageManager::instance->AskBool("IsPlaying"));
}

TEST_F(GameManagerTest, InitResetsTimeScaleAndStopsRoutines) {
  engine::Time::setTimeScale(0.001f);
  // The routine waits 100 seconds and no frame is stepped before the check, so only the Init call
  // itself can have ended it.
  engine::RoutineHandle routine =
      game->StartRoutine([]() -> engine::Routine { co_await engine::WaitForSeconds{100}; }());
  bus->Call<Core::Init>();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  EXPECT_FALSE(routine.running());
}

// The last two rows enter the same state and differ only in the UI's answer, which shows that the
// answer alone decides there.
TEST_F(GameManagerTest, OnlyATapInReadyToPlayThatTheUiAllowsStarts) {
  struct Case {
    void (*enter)(EventManager&);
    bool uiAllows;
    int starts;
  };
  const std::vector<Case> cases = {
      {[](EventManager& b) { b.Call<Core::PreInit>(); }, true, 0},
      {[](EventManager& b) { b.Call<Progression::Start>(); }, true, 0},
      {[](EventManager& b) { b.Call(Progression::Win(0, false, 0)); }, true, 0},
      {[](EventManager& b) { b.Call(Progression::Fail(0, true)); }, true, 0},
      {[](EventManager& b) { b.Call<Core::Init>(); }, false, 0},
      {[](EventManager& b) { b.Call<Core::Init>(); }, true, 1},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    events.clear();
    cases[i].enter(*bus);
    // Entering a state may itself raise Start, as the second row does. Without this clear that row
    // would count 1 instead of 0.
    events.clear();
    ui->canStart = cases[i].uiAllows;
    Tap();
    EXPECT_EQ(Count(Progression::Start::kName), cases[i].starts) << "case " << i;
  }
  EXPECT_EQ(game->GetState(), State::PLAYING);
  Tap();
  EXPECT_EQ(Count(Progression::Start::kName), 1) << "a second tap while playing raises nothing";
}

TEST_F(GameManagerTest, BackKeyGoesToTheBackgroundUnlessAScreenConsumesIt) {
  ui->consumesBack = true;
  // The count starts at 0 in SetUp, so a consumed press must leave it there and the next,
  // unconsumed one makes it 1.
  PressBack();
  EXPECT_EQ(engine::HostActivity::moveTaskToBackCount(), 0);
  ui->consumesBack = false;
  PressBack();
  EXPECT_EQ(engine::HostActivity::moveTaskToBackCount(), 1);
}

TEST_F(GameManagerTest, SkipLevelRaisesExactlyOneEmptyWin) {
  std::vector<Progression::Win> wins;
  // The recorded events hold names only, so a listener of its own keeps the whole Win for the
  // checks on its fields.
  bus->AddListener<Progression::Win>(game, [&](const Progression::Win& w) { wins.push_back(w); });
  bus->Call(Progression::Fail(0, true));
  bus->Call<Progression::SkipLevel>();
  ASSERT_EQ(wins.size(), 1u);
  EXPECT_EQ(wins[0].reward, 0);
  EXPECT_FALSE(wins[0].perfect);
  EXPECT_EQ(wins[0].perfectReward, 0);
  EXPECT_EQ(game->GetState(), State::WON);
}

TEST_F(GameManagerTest, RestartRestartsTheGameScene) {
  GameObject::Create("Transition")->AddComponent<SceneTransitionManager>();
  // SetUp records only Start and Win; End has to be asked for here, before the restart raises it.
  Record<Core::End>();
  Step();
  bus->Call<Progression::Restart>();
  EXPECT_EQ(game->GetState(), State::NONE) << "Restart itself changes no state";
  // The fade and the scene's reload take several frames. The state follows only from the Init
  // raised on the way, which ends in READY_TO_PLAY.
  Step(30);
  EXPECT_EQ(Count(Core::End::kName), 1);
  EXPECT_EQ(game->GetState(), State::READY_TO_PLAY);
}

TEST_F(GameManagerTest, AWonLevelStaysWonWhateverDeathCameBefore) {
  Record<Progression::Fail>();
  // The leader fell within the second before a skip's win; then he drowns after it.
  bus->Call<Progression::Start>();
  game->FailAfter(1);
  Step(30);
  bus->Call<Progression::SkipLevel>();
  // 30 + 60 = 90 frames take the game past the one-second delay, so a fail still pending from
  // before the win would have shown by now.
  Step(60);
  game->FailUnlessFailed();
  EXPECT_EQ(Count(Progression::Fail::kName), 0);
  EXPECT_EQ(game->GetState(), State::WON);
  // The next level's death fails as before.
  bus->Call<Core::Init>();
  bus->Call<Progression::Start>();
  game->FailAfter(1);
  // One frame more than the 60 of a full second, so the delayed fail has come due. The count of 1
  // is this level's alone, as it was 0 after the first.
  Step(61);
  EXPECT_EQ(Count(Progression::Fail::kName), 1);
}

}  // namespace
