#pragma once
// The game's own challenge texts: a title and one line for each of the challenge levels.
#include <memory>
#include <string>
#include <vector>

#include "progression/ChallengeData.h"

class LevelChallengeData : public ChallengeData {
 public:
  LevelChallengeData(std::string title, std::string line)
      : title_(std::move(title)), line_(std::move(line)) {}

  const std::string& GetTitle() const { return title_; }
  std::string GetDescription() const override { return line_; }

  // One entry per challenge, in challenge order.
  static std::vector<std::unique_ptr<ChallengeData>> CreateAll();

 private:
  std::string title_;
  std::string line_;
};
