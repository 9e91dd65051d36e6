#pragma once
// The dynamic log: live values listed on screen, one line per provider, re-read every drawn
// frame. Lines are plain entries (the overlay draws them), so index 0 is a line like any other:
// removing it removes only that line, and later lines move down by one index.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

class DynamicLogManager {
 public:
  struct Line {
    std::function<std::string()> provider;
    engine::Color color;
    std::string text;
  };

  static int AddLog(std::function<std::string()> provider, engine::Color color);
  // An index outside the list is ignored.
  static void RemoveLog(int index);
  static void SetColor(int index, engine::Color color);
  // Asks every provider for its current text.
  static void Refresh();
  static const std::vector<Line>& lines() { return lines_; }
  static void Clear() { lines_.clear(); }
  static inline bool visible = true;

 private:
  static std::string Read(const Line& line);
  static inline std::vector<Line> lines_;
};
