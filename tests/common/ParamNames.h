#pragma once
// Readable names for the cases of parameterised tests, in test names and in their printed
// parameters (instead of byte dumps):
//
//   INSTANTIATE_TEST_SUITE_P(Cases, Suite, testing::Values(...), testing_support::NameOf);
//   void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }  // beside the case type
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace testing_support {

// The letters and digits of a text, every other run of characters as one underscore, none at
// either end: "../Templates/Soldier" is "Templates_Soldier".
inline std::string ParamName(std::string_view text) {
  std::string name;
  for (char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      name += c;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name.empty() ? "empty" : name;
}

// For cases that carry their name in a `name` member.
struct NameOf {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return ParamName(info.param.name);
  }
};

}  // namespace testing_support
