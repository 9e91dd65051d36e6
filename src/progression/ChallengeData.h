#pragma once
// What the challenges menu shows for one challenge.
#include <string>

class ChallengeData {
 public:
  virtual ~ChallengeData() = default;
  virtual std::string GetDescription() const = 0;
};
