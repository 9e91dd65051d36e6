/*
 * Keeps the listed values in one static vector, where a line's position is its index. AddLog and
 * Refresh both get their text through Read, which turns a std::exception into visible text.
 */
#include "devtools/DynamicLogManager.h"

#include <exception>

std::string DynamicLogManager::Read(const Line& line) {
  if (!line.provider) return "";
  try {
    return line.provider();
  } catch (const std::exception& e) {  // one broken provider must not blank the others
    return std::string("(error: ") + e.what() + ")";
  }
}

int DynamicLogManager::AddLog(std::function<std::string()> provider, engine::Color color) {
  Line line{std::move(provider), color, ""};
  line.text = Read(line);
  lines_.push_back(std::move(line));
  // With three lines present the new one gets index 3; removing an earlier line makes it 2, so a
  // stored index can go stale.
  return static_cast<int>(lines_.size()) - 1;
}

void DynamicLogManager::RemoveLog(int index) {
  if (index < 0 || index >= static_cast<int>(lines_.size())) return;
  lines_.erase(lines_.begin() + index);
}

void DynamicLogManager::SetColor(int index, engine::Color color) {
  if (index < 0 || index >= static_cast<int>(lines_.size())) return;
  lines_[static_cast<std::size_t>(index)].color = color;
}

void DynamicLogManager::Refresh() {
  for (Line& line : lines_) line.text = Read(line);
}
