#pragma once
// One line of the game's trace (--trace-events): gathered here, then written whole with its
// newline and flushed, so whoever reads a live run (a pipe, the browser build's console) gets each
// line as it happens and never half of one.
//
//   if (std::ostream* out = EventManager::trace()) TraceLine(*out) << "ui show " << name;
#include <ostream>
#include <sstream>

namespace engine {

class TraceLine {
 public:
  explicit TraceLine(std::ostream& out) : out_(out) {}
  TraceLine(const TraceLine&) = delete;
  TraceLine& operator=(const TraceLine&) = delete;
  ~TraceLine();

  template <class V>
  TraceLine& operator<<(const V& value) {
    text_ << value;
    return *this;
  }
  // For writers that format a value in several steps.
  std::ostream& text() { return text_; }

 private:
  std::ostream& out_;
  std::ostringstream text_;
};

}  // namespace engine
