#pragma once
// The definitions of the three A/B tests, in slot order.
#include "analytics/AbTest.h"
#include "engine/assets/ConfigAsset.h"
#include "engine/assets/TypeRegistry.h"

class AbTestConfig : public engine::ConfigAsset {
  ENGINE_CONFIG(AbTestConfig)
 public:
  AbTest::Test test1;
  AbTest::Test test2;
  AbTest::Test test3;

  const AbTest::Test& Test1() const { return test1; }
  const AbTest::Test& Test2() const { return test2; }
  const AbTest::Test& Test3() const { return test3; }

  static void Reflect(engine::Fields<AbTestConfig>& f);
};
