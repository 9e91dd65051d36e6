#pragma once
// Input as the runtime reads it each frame: the primary pointer (touch or left mouse button),
// touches, keys and the horizontal axis. A platform back end (the SDL window) or a scripted
// source (tests, the autoplay bot) feeds events; BeginFrame turns them into this frame's state,
// so that a press and a release within one frame are both seen.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class Key : std::uint16_t {
  Unknown = 0,
  Escape,  // the back key
  Left,
  Right,
  Up,
  Down,
  // The letters, in order, so that a back end can map a letter range in one step.
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Space,
  Return,
  Backquote,
  LeftShift,
  RightShift,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Count
};

// The key's name as people read it ("G", "Escape", "F1").
const char* KeyName(Key key);

struct Touch {
  int fingerId = 0;
  Vec2 position;  // pixels, origin bottom-left, y up (as screen coordinates are read)
  enum class Phase { Began, Moved, Stationary, Ended } phase = Phase::Began;
};

class Input {
 public:
  // Primary pointer. Positions are in pixels with the origin at the bottom-left, y up.
  static bool GetMouseButtonDown(int button = 0);
  static bool GetMouseButton(int button = 0);
  static bool GetMouseButtonUp(int button = 0);
  static Vec2 mousePosition();
  static const std::vector<Touch>& touches();
  static int touchCount() { return static_cast<int>(touches().size()); }

  static bool GetKeyDown(Key key);
  static bool GetKey(Key key);
  static bool GetKeyUp(Key key);
  static bool shiftHeld() { return GetKey(Key::LeftShift) || GetKey(Key::RightShift); }
  // The text typed since the last frame (UTF-8); empty on most frames.
  static const std::string& inputString();
  // -1..1 from the arrow keys and A/D.
  static float GetAxisHorizontal();

  // --- feeding -------------------------------------------------------------------------------
  // Events between two frames; any source (window, script) calls these.
  static void FeedPointerDown(Vec2 position);
  static void FeedPointerMove(Vec2 position);
  static void FeedPointerUp(Vec2 position);
  static void FeedKey(Key key, bool down);
  // Typed text (UTF-8), as the platform composes it from key presses; for text fields.
  static void FeedText(const std::string& text);
  // Turns the fed events into this frame's state; called once at the start of every frame.
  static void BeginFrame();
  // Forgets everything (tests).
  static void Reset();
};

// A timed script of input for tests and the autoplay bot: events are fed when their frame comes.
class ScriptedInput {
 public:
  void PointerDown(std::int64_t frame, Vec2 position);
  void PointerMove(std::int64_t frame, Vec2 position);
  void PointerUp(std::int64_t frame, Vec2 position);
  void KeyDown(std::int64_t frame, Key key);
  void KeyUp(std::int64_t frame, Key key);
  // Feeds the events due at this frame number; call before Input::BeginFrame.
  void FeedDue(std::int64_t frame);
  bool finished() const { return next_ >= events_.size(); }

 private:
  struct Event {
    std::int64_t frame;
    int kind;  // 0 down, 1 move, 2 up, 3 key down, 4 key up
    Vec2 position;
    Key key;
  };
  void Add(Event e);
  std::vector<Event> events_;
  std::size_t next_ = 0;
};

}  // namespace engine
