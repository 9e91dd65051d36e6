/*
 * Collects input events between frames and turns them into one consistent state per frame. The
 * Feed functions only append to queues; BeginFrame replays those in order, and the getters read
 * the result, which stays the same until the next BeginFrame. Held states carry over from frame to
 * frame, while the down and up flags last for one. ScriptedInput keeps its events sorted by frame
 * and passes the due ones to the same Feed functions, so scripted and real input take one path.
 */
#include "engine/platform/Input.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace engine {
namespace {

struct PendingEvent {
  int kind;  // 0 down, 1 move, 2 up
  Vec2 position;
};

struct InputState {
  // Fed since the last frame.
  std::vector<PendingEvent> pointerEvents;
  std::vector<std::pair<Key, bool>> keyEvents;
  std::string pendingText;
  // This frame.
  bool pointerDown = false, pointerHeld = false, pointerUp = false;
  Vec2 pointerPosition{0, 0};
  std::vector<Touch> touches;
  // Indexed by the key's enum value, so Key::Count itself is not a valid key to feed or ask for.
  std::array<bool, static_cast<std::size_t>(Key::Count)> keyHeld{};
  std::array<bool, static_cast<std::size_t>(Key::Count)> keyDown{};
  std::array<bool, static_cast<std::size_t>(Key::Count)> keyUp{};
  std::string text;
};

InputState& S() {
  static InputState state;
  return state;
}

std::size_t Index(Key key) {
  return static_cast<std::size_t>(key);
}

}  // namespace

const char* KeyName(Key key) {
  static constexpr const char* kNames[] = {
      "Unknown", "Escape", "LeftArrow", "RightArrow", "UpArrow", "DownArrow", "A", "B", "C", "D",
      "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W",
      "X", "Y", "Z", "Space", "Return", "BackQuote",
      "LeftShift", "RightShift", "Alpha0",    "Alpha1",     "Alpha2",  "Alpha3",    "Alpha4",
      "Alpha5",    "Alpha6",     "Alpha7",    "Alpha8",     "Alpha9",  "F1",        "F2",
      "F3",        "F4",         "F5",        "F6",         "F7",      "F8",        "F9",
      "F10",       "F11",        "F12"};
  // This checks only the number of names. Their order must follow the enum by hand, so a new key
  // needs its name at the same position.
  static_assert(std::size(kNames) == static_cast<std::size_t>(Key::Count));
  return kNames[static_cast<std::size_t>(key)];
}

bool Input::GetMouseButtonDown(int button) {
  // Only button 0, the primary pointer, is tracked; other buttons read as not pressed.
  return button == 0 && S().pointerDown;
}
bool Input::GetMouseButton(int button) {
  return button == 0 && S().pointerHeld;
}
bool Input::GetMouseButtonUp(int button) {
  return button == 0 && S().pointerUp;
}
Vec2 Input::mousePosition() {
  return S().pointerPosition;
}
const std::vector<Touch>& Input::touches() {
  return S().touches;
}

bool Input::GetKeyDown(Key key) {
  return S().keyDown[Index(key)];
}
bool Input::GetKey(Key key) {
  return S().keyHeld[Index(key)];
}
bool Input::GetKeyUp(Key key) {
  return S().keyUp[Index(key)];
}

float Input::GetAxisHorizontal() {
  float axis = 0;
  // Two keys for the same direction still count once, and opposite directions cancel: Right with D
  // gives 1, Right with A gives 0.
  if (GetKey(Key::Right) || GetKey(Key::D)) axis += 1;
  if (GetKey(Key::Left) || GetKey(Key::A)) axis -= 1;
  return axis;
}

void Input::FeedPointerDown(Vec2 position) {
  S().pointerEvents.push_back({0, position});
}
void Input::FeedPointerMove(Vec2 position) {
  S().pointerEvents.push_back({1, position});
}
void Input::FeedPointerUp(Vec2 position) {
  S().pointerEvents.push_back({2, position});
}
void Input::FeedKey(Key key, bool down) {
  S().keyEvents.emplace_back(key, down);
}

void Input::FeedText(const std::string& text) {
  S().pendingText += text;
}
const std::string& Input::inputString() {
  return S().text;
}

void Input::BeginFrame() {
  InputState& s = S();
  s.text = std::move(s.pendingText);
  s.pendingText.clear();
  s.pointerDown = s.pointerUp = false;
  bool wasHeld = s.pointerHeld;
  for (const PendingEvent& e : s.pointerEvents) {
    s.pointerPosition = e.position;
    // Only a change of state counts, so a second press while held, or a release without a press,
    // just moves the position. A press and a release in one frame set both flags and leave the
    // pointer not held.
    if (e.kind == 0 && !s.pointerHeld) {
      s.pointerDown = true;
      s.pointerHeld = true;
    } else if (e.kind == 2 && s.pointerHeld) {
      s.pointerUp = true;
      s.pointerHeld = false;
    }
  }
  s.pointerEvents.clear();

  // The primary touch mirrors the pointer.
  s.touches.clear();
  // The release frame still has a touch, although the pointer is no longer held by then.
  if (s.pointerDown || s.pointerHeld || s.pointerUp) {
    Touch t;
    t.position = s.pointerPosition;
    t.phase = s.pointerDown ? Touch::Phase::Began
              : s.pointerUp ? Touch::Phase::Ended
              : wasHeld     ? Touch::Phase::Moved
                            : Touch::Phase::Stationary;
    s.touches.push_back(t);
  }

  s.keyDown.fill(false);
  s.keyUp.fill(false);
  for (auto [key, down] : s.keyEvents) {
    std::size_t i = Index(key);
    // Repeated down events for a held key, such as a keyboard's auto-repeat, do not count as new
    // presses.
    if (down && !s.keyHeld[i]) s.keyDown[i] = true;
    if (!down && s.keyHeld[i]) s.keyUp[i] = true;
    s.keyHeld[i] = down;
  }
  s.keyEvents.clear();
}

void Input::Reset() {
  S() = InputState{};
}

void ScriptedInput::Add(Event e) {
  // upper_bound finds the place after events of the same frame, so these are fed in the order they
  // were added. Adding frame 3 to a script of frames 1, 3, 5 inserts it at index 2.
  auto at = std::upper_bound(events_.begin(), events_.end(), e.frame,
                             [](std::int64_t f, const Event& x) { return f < x.frame; });
  // Inserting moves the events behind it, while next_ stays as it is. Add events only for frames
  // that have not been fed yet.
  events_.insert(at, e);
}

void ScriptedInput::PointerDown(std::int64_t frame, Vec2 p) {
  Add({frame, 0, p, Key::Unknown});
}
void ScriptedInput::PointerMove(std::int64_t frame, Vec2 p) {
  Add({frame, 1, p, Key::Unknown});
}
void ScriptedInput::PointerUp(std::int64_t frame, Vec2 p) {
  Add({frame, 2, p, Key::Unknown});
}
void ScriptedInput::KeyDown(std::int64_t frame, Key key) {
  Add({frame, 3, {}, key});
}
void ScriptedInput::KeyUp(std::int64_t frame, Key key) {
  Add({frame, 4, {}, key});
}

void ScriptedInput::FeedDue(std::int64_t frame) {
  // Events of skipped frames are fed late rather than lost: after frame 4, a call with frame 7
  // feeds those of 5, 6 and 7 together.
  while (next_ < events_.size() && events_[next_].frame <= frame) {
    const Event& e = events_[next_++];
    switch (e.kind) {
      case 0:
        Input::FeedPointerDown(e.position);
        break;
      case 1:
        Input::FeedPointerMove(e.position);
        break;
      case 2:
        Input::FeedPointerUp(e.position);
        break;
      case 3:
        Input::FeedKey(e.key, true);
        break;
      case 4:
        Input::FeedKey(e.key, false);
        break;
    }
  }
}

}  // namespace engine
