#pragma once
// The phone screens that layouts and the camera's framing are checked on, in pixels: a 9:16 phone
// and the narrower shapes of today's phones.
//
//   INSTANTIATE_TEST_SUITE_P(Phones, Suite, testing::ValuesIn(testing_support::kPhones),
//                            testing_support::PhoneName);
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace testing_support {

struct Phone {
  int width, height;
};

inline void PrintTo(const Phone& phone, std::ostream* os) {
  *os << phone.width << "x" << phone.height;
}

inline constexpr Phone kPhones[] = {
    {1080, 1920}, {1081, 2401}, {1080, 2400}, {1080, 2340}, {720, 1600}};

inline std::string PhoneName(const testing::TestParamInfo<Phone>& info) {
  return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

}  // namespace testing_support
