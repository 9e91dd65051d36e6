/*
 * Checks the rows of the tunable manager: the texts a row shows, the clamping of slider values,
 * removal by index, and the two text exports. Each test starts from an empty manager on a new
 * object, adds rows, and reads them back through tunables(). The index that AddTunable returns is
 * the row's current position, so it shifts down when an earlier row goes.
 */
#include "devtools/TunableManager.h"

#include <nlohmann/json.hpp>

#include "common/RuntimeFixture.h"
#include "core/App.h"

namespace {

class Tunables : public testing_support::RuntimeTest {
 protected:
  TunableManager* manager = engine::GameObject::Create("DevTools")->AddComponent<TunableManager>();
};

TEST_F(Tunables, RowsShowTwoDecimalsAndSlidersCallTheirSetters) {
  float speed = 0;
  manager->AddTunable(
      "Speed", [&](float v) { speed = v; }, 0.5f, 0, 2);
  const Tunable& row = manager->tunables()[0];
  EXPECT_EQ(row.minText(), "0.00");
  EXPECT_EQ(row.maxText(), "2.00");
  EXPECT_EQ(row.valueText(), "0.50");
  manager->tunables()[0].OnSliderChange(1.239f);
  // The setter gets the unrounded value; rounding to 1.24 happens in the text alone.
  EXPECT_FLOAT_EQ(speed, 1.239f);
  EXPECT_EQ(row.valueText(), "1.24");
  manager->tunables()[0].OnSliderChange(7);  // a slider never leaves its range
  EXPECT_FLOAT_EQ(speed, 2);
}

TEST_F(Tunables, RemovingRowZeroRemovesOnlyThatRow) {
  manager->AddTunable("A", {}, 1, 0, 2);
  manager->AddTunable("B", {}, 1, 0, 2);
  manager->RemoveTunable(0);
  // Indexes past the end or below zero are ignored, so B must survive both calls.
  manager->RemoveTunable(5);
  manager->RemoveTunable(-1);
  ASSERT_EQ(manager->tunables().size(), 1u);
  EXPECT_EQ(manager->tunables()[0].name(), "B");
  EXPECT_EQ(manager->AddTunable("C", {}, 1, 0, 2), 1);  // rows can still be added after
  manager->RemoveTunable(0);
  // The list is already empty here, and D must still get index 0.
  manager->RemoveTunable(0);
  EXPECT_EQ(manager->AddTunable("D", {}, 1, 0, 2), 0);
}

TEST_F(Tunables, ShareTextAndRemoteConfigurationExport) {
  manager->AddTunable("Speed", {}, 0.5f, 0, 2);
  manager->AddTunable("Army \"size\"", {}, 3, 0, 10);
  EXPECT_EQ(manager->GetShareText(),
            "Stickman Army v" + App::GetVersion() + ":\n    Speed: 0.50\n    Army \"size\": 3.00");
  // Names are escaped as JSON needs, values are the texts the sliders show.
  const nlohmann::json exported = nlohmann::json::parse(manager->ExportRemoteConfig());
  EXPECT_EQ(exported, (nlohmann::json{{"Speed", "0.50"}, {"Army \"size\"", "3.00"}}));
}

}  // namespace
