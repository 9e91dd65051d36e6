/*
 * Emits the gathered text when the object dies.
 */
#include "engine/core/TraceLine.h"

#include <string>

namespace engine {

TraceLine::~TraceLine() {
  // Goes in before the copy, so one write carries both.
  text_ << '\n';
  const std::string line = text_.str();
  out_.write(line.data(), static_cast<std::streamsize>(line.size()));
  out_.flush();
}

}  // namespace engine
